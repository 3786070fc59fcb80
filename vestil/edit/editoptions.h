// The command line of vestil --edit: the options of the editor and the checks that
// need all of them, kept apart from the viewer's own table.
#pragma once

#include <string>
#include <string_view>

namespace kit::vestil {

struct settings;

struct editoptions {
    bool on = false;            // --edit
    int M = 0, N = 0;           // --steps: MxN for a net, N for a polygon; 0 until given
    std::string steps;          // --steps as given, read once the joining is known
    std::string surface, curve; // --surface, --curve: the files s writes beside the net
    std::string through;        // --through: the file of points the polygon's curve meets
};

// Whether name is an option of the editor that takes a value (--steps, --surface,
// --curve, --through).
bool iseditvalue(std::string_view name);

// Takes the value of such an option: "" or what is wrong (given twice, empty).
std::string seteditvalue(std::string_view name, std::string_view value, editoptions& e);

// Once every option is read: "" or what is wrong with the editor's options, the
// defaults of the steps filled in. --edit needs --net or --polygon and one file (not
// standard input), and goes with none of --export, --info and --watch, nor with an
// --output but a web page, which is then a workbench of its own;
// --steps, --surface, --curve and --through need --edit; --surface goes with --net,
// --curve and --through with --polygon; the steps are MxN (each at least 1) for a net, N (at least
// 1) for a polygon; a net has at least 4 points each way.
std::string checkedit(settings& s);

} // namespace kit::vestil
