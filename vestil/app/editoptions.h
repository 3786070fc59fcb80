// The command line of vestil --edit: the options of the editor and the checks that
// need all of them, kept apart from the viewer's own table.
#pragma once

#include "settings.h"

#include <string>
#include <string_view>

namespace kit::vestil {

// Takes the value of an option of the editor that takes one (--steps, --surface,
// --curve, --through, --cad): "" or what is wrong (given twice, empty).
std::string seteditvalue(std::string_view name, std::string_view value, editoptions& e);

// Once every option is read: "" or what is wrong with the editor's options, the
// defaults of the steps filled in. --edit needs --net or --polygon and one file (not
// standard input), and goes with none of --export, --info and --watch, nor with an
// --output but a web page, which is then a workbench of its own;
// --steps, --surface, --curve, --through and --cad need --edit; --cad names a STEP or
// IGES file by its extension and is for the window alone; --surface goes with --net,
// --curve and --through with --polygon; the steps are MxN (each at least 1) for a net, N (at least
// 1) for a polygon; a net has at least 4 points each way.
std::string checkedit(settings& s);

} // namespace kit::vestil
