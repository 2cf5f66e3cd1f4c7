// The plug-in's entry as the host calls it, and the window geometry of its dialog. The exported
// `PluginMain` of the Quiltora2 library (module/plugin_main.cpp) forwards here. Every call
// writes a result; nothing survives between calls except the settings file. A call that comes
// while another runs, in this copy of the library or another one in the process
// (process_call_guard.h), is refused (host::kResultMemoryFull) and changes nothing; so is a
// window call (continue, about) on a thread that cannot run the toolkit
// (toolkit_thread_claim.h), or one that would have to start the toolkit where it cannot start
// (toolkit_start_check.h). Window calls run inside a main loop level of their own when the host
// runs gtk_main() (host_main_loop.h).
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

#include "plugin/host_interface.h"

// Handles one selector. Any exception ends the call with host::kResultMemoryFull.
void HandlePluginCall(int16_t selector, void* record, intptr_t* data, int16_t* result);

// The continue selector: reads the record once into a copy of its own, clears the rectangles
// asked of the host, checks the area's size, the mode and the host's buffers before anything
// is read or written, converts the area to the texture (taking it from each buffer as from
// the rectangle the host says it holds), runs the main dialog modally
// (transient for the host's window when the platform data names one) and writes the result
// back (Done) or the input (anything else). A conversion the suite fails leaves the host's
// output as it was: host::kResultHostInsufficient on the way in, host::kResultMemoryFull back.
int16_t RunContinue(host::FilterRecord* hostRecord);

// Checks the record, its buffers and rectangles before anything is written: the planes
// delivered are those start asked for, the rectangle each buffer holds covers the filter area
// in rows long enough for it, and rows and buffers of 16-bit modes start on whole samples.
// host::kResultNoError when the continue call may go on.
int16_t CheckHostInput(const host::FilterRecord* record);

// The default dialog geometry on a screen of the given size (85% of each side, at least 990
// wide on screens wider than 990 and 600 high on screens higher than 600, centred).
void DefaultWindowGeometryForScreen(int screenWidth, int screenHeight, wxPoint& position, wxSize& size);
// The same for the primary screen.
void GetDefaultWindowGeometry(wxPoint& position, wxSize& size);
