/*
 * Turns the rows of an option table into two texts: the aligned, wrapped option list of a help,
 * and a bash script that completes the same options. Both are built in table order as plain
 * strings, with no state kept between calls. For the script, the option names and the cases for
 * their values are gathered first and then set into a fixed frame, file extensions being split at
 * their blanks on the way.
 */
#include "optiontable.h"

#include <algorithm>

namespace kit::console {

std::string optionlist(std::span<const optiontext> table, std::size_t width,
                       std::size_t linewidth) {
    // Two more than width, for the two blanks that start each label's line, so wrapped lines begin
    // under the help's first word.
    const std::string indent(width + 2, ' ');
    std::string list;
    for (const optiontext& o : table) {
        std::string label = o.alias.empty() ? std::string(o.name)
                                            : std::string(o.alias) + ", " + std::string(o.name);
        if (!o.value.empty())
            label += " " + std::string(o.value);
        // A label too long for its column still leaves two blanks before its help.
        std::string line = "  " + label;
        // With width 20, "-h, --help" (10 characters) gets 10 blanks and its help starts after 22
        // columns, as indent does; a label of 19 gets 2 and pushes its help to 23.
        line += std::string(label.size() + 2 <= width ? width - label.size() : 2, ' ');
        std::size_t placed = 0; // words on the line so far
        std::string_view help = o.help;
        while (!help.empty()) {
            // Runs of blanks shrink to one, since words are joined again below. A line feed ends
            // the line even when no word is on it, so two in a row leave a blank line.
            if (help[0] == '\n' || help[0] == ' ') {
                if (help[0] == '\n') {
                    list += line + "\n";
                    line = indent;
                    placed = 0;
                }
                help.remove_prefix(1);
                continue;
            }
            // The last word has no separator after it; min() turns npos into the rest of the help.
            const std::size_t end = std::min(help.find_first_of(" \n"), help.size());
            const std::string_view word = help.substr(0, end);
            // The 1 is the joining blank: at linewidth 80, a line of 75 still takes a word of 4
            // but not of 5. A word too long for any line is placed alone, as placed is then 0,
            // instead of wrapping forever.
            if (placed > 0 && line.size() + 1 + word.size() > linewidth) {
                list += line + "\n";
                line = indent;
                placed = 0;
            }
            line += (placed > 0 ? " " : "") + std::string(word);
            ++placed;
            help.remove_prefix(end);
        }
        list += line + "\n";
    }
    return list;
}

// The views point into the characters of list, which must outlive the result.
std::vector<std::string_view> words(std::string_view list) {
    std::vector<std::string_view> found;
    while (!list.empty()) {
        const std::size_t start = list.find_first_not_of(' ');
        if (start == list.npos)
            break;
        list.remove_prefix(start);
        const std::size_t end = std::min(list.find(' '), list.size());
        found.push_back(list.substr(0, end));
        list.remove_prefix(end);
    }
    return found;
}

std::string bashcompletion(std::string_view program, std::span<const optiontext> table,
                           bool takesfiles) {
    const std::string name(program);
    // options holds every spelling for completion after a dash, values the finished case branches,
    // and plain the options whose value has nothing to offer.
    std::string options, values, plain;
    for (const optiontext& o : table) {
        for (std::string_view spelling : {o.alias, o.name})
            if (!spelling.empty())
                options += (options.empty() ? "" : " ") + std::string(spelling);
        if (o.value.empty())
            continue;
        // Words win when a row has both words and files. They land inside single quotes in the
        // script, so they must not hold one.
        if (!o.words.empty()) {
            values += "    " + std::string(o.name) + ")\n        COMPREPLY=($(compgen -W '" +
                      std::string(o.words) + "' -- \"$cur\"))\n        return ;;\n";
        } else if (!o.files.empty()) {
            std::string extensions;
            // A lone "*" leaves extensions empty, and _kit_files without arguments offers any
            // file. The script lowers the file name but not the extension, so extensions must be
            // in lower case here.
            for (std::string_view e : words(o.files))
                if (e != "*")
                    extensions += " " + std::string(e);
            values += "    " + std::string(o.name) + ")\n        _kit_files" + extensions +
                      "\n        return ;;\n";
        } else {
            plain += (plain.empty() ? "" : "|") + std::string(o.name);
        }
    }
    // These names share one branch that returns with no suggestion, so a free value is not
    // completed as a file. Without any such name the branch is left out, as an empty pattern is a
    // syntax error in bash.
    if (!plain.empty())
        values += "    " + plain + ")\n        return ;;\n";
    // The order inside the script matters: the option and its partial value are found first, so
    // that "--size=4", split by bash into --size, = and 4, gives prev --size and cur 4. The case
    // on prev then returns before option names or operands are tried. _kit_files sees cur because
    // bash locals are visible to called functions.
    return "# bash completion for " + name +
           ", made from its option table    -*- shell-script -*-\n"
           "\n"
           "# File names in the current word that end in one of the extensions given (in\n"
           "# any case), and folders; any file name when none is given.\n"
           "_kit_files()\n"
           "{\n"
           "    local IFS=$'\\n' f e\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    COMPREPLY=()\n"
           "    for f in $(compgen -f -- \"$cur\"); do\n"
           "        if [[ $# -eq 0 || -d $f ]]; then\n"
           "            COMPREPLY+=(\"$f\")\n"
           "            continue\n"
           "        fi\n"
           "        for e in \"$@\"; do\n"
           "            if [[ ${f,,} == *\"$e\" ]]; then\n"
           "                COMPREPLY+=(\"$f\")\n"
           "                break\n"
           "            fi\n"
           "        done\n"
           "    done\n"
           "}\n"
           "\n"
           "_" +
           name +
           "()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
           "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    # --name=value: bash splits it at the =, or the word holds it whole.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
           "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    elif [[ $cur == --*=* ]]; then\n"
           "        prev=${cur%%=*}\n"
           "        cur=${cur#*=}\n"
           "    fi\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           values +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           options +
           "' -- \"$cur\"))\n"
           "        return\n"
           "    fi\n" +
           (takesfiles ? "    _kit_files\n" : "") +
           "}\n"
           "complete -F _" +
           name + " " + name + "\n";
}

} // namespace kit::console
