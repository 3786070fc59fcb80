#include "optiontable.h"

#include <algorithm>

namespace kit::console {

std::string optionlist(std::span<const optiontext> table, std::size_t width) {
    std::string list;
    for (const optiontext& o : table) {
        std::string label = o.alias.empty() ? std::string(o.name)
                                            : std::string(o.alias) + ", " + std::string(o.name);
        if (!o.value.empty())
            label += " " + std::string(o.value);
        // A label too long for its column still leaves two blanks before its help.
        list +=
            "  " + label + std::string(label.size() + 2 <= width ? width - label.size() : 2, ' ');
        std::string_view help = o.help;
        for (std::size_t nl; (nl = help.find('\n')) != help.npos; help.remove_prefix(nl + 1))
            list += std::string(help.substr(0, nl)) + "\n" + std::string(width + 2, ' ');
        list += std::string(help) + "\n";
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
