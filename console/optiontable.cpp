#include "optiontable.h"

#include <algorithm>

namespace kit::console {

std::string optionlist(std::span<const optiontext> table, std::size_t width,
                       std::size_t linewidth) {
    const std::string indent(width + 2, ' ');
    std::string list;
    for (const optiontext& o : table) {
        std::string label = o.alias.empty() ? std::string(o.name)
                                            : std::string(o.alias) + ", " + std::string(o.name);
        if (!o.value.empty())
            label += " " + std::string(o.value);
        // A label too long for its column still leaves two blanks before its help.
        std::string line = "  " + label;
        line += std::string(label.size() + 2 <= width ? width - label.size() : 2, ' ');
        std::size_t placed = 0; // words on the line so far
        std::string_view help = o.help;
        while (!help.empty()) {
            if (help[0] == '\n' || help[0] == ' ') {
                if (help[0] == '\n') {
                    list += line + "\n";
                    line = indent;
                    placed = 0;
                }
                help.remove_prefix(1);
                continue;
            }
            const std::size_t end = std::min(help.find_first_of(" \n"), help.size());
            const std::string_view word = help.substr(0, end);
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

} // namespace kit::console
