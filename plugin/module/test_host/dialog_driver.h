// The C interface of the dialog driver library: a test-only shared library that links the
// toolkit and nothing else, loaded by the test host beside the plug-in. While it is loaded it
// catches every dialog the plug-in runs modally (a modal-dialog hook in the toolkit's shared
// library, which the plug-in uses too):
// - message boxes are answered without being shown (No for a question, else OK) and recorded;
// - the main dialog ("Quiltora Top Level Window") runs the script set last, step by step from
//   a timer inside its modal loop, every wait with a deadline;
// - any other dialog, a main dialog shown while another runs its script among them, is
//   recorded and ended with Cancel once its modal loop runs.
// Toolkit assertions are recorded as failures instead of showing a dialog. Strings returned
// are UTF-8 and stay valid until the next DriverReset. Host thread only.
//
// Script: steps separated by ';', each a verb and maybe one argument:
//   seed PATH          drop the file on the texture tab; wait until the seed is listed
//   refused-seed PATH  drop the file on the texture tab; wait until a message box tells why not
//   generate           press Generate (290); wait until the generation has ended
//   start-generation   press Generate; go on as soon as it runs
//   material-tab       show the 3D material tab; wait until it is on screen
//   shown-text TEXT    wait until a window labelled TEXT is on screen
//   screenshot NAME    save the dialog's client area as screenshots/NAME.png
//   done | cancel      press Done (5100) or Cancel (5101)
//   escape             send Escape to the dialog as a char-hook key event
//   close              the close box: Close(false)
// A script that ends without done, cancel, escape or close is ended with Cancel; so is a main
// dialog shown without a script.
#pragma once

extern "C" {

// Steps for the next main dialog.
void DriverSetScript(const char* script);
// When not empty, every driven dialog other than the main one is saved before it is ended,
// as "<prefix>-dialog-<n>.png" beside the main dialog's screenshots (the build folder's
// screenshots/).
void DriverSetScreenshotPrefix(const char* prefix);
// Called on the host's thread before every step (finished 0) and after every step that does
// not end the dialog (finished 1); for any other dialog once, as step "dialog <title>"
// (finished 0), while it runs modally, just before it is ended.
typedef void (*DriverStepObserver)(const char* step, int finished, void* context);
void DriverSetStepObserver(DriverStepObserver observer, void* context);

// Forgets everything recorded.
void DriverReset(void);

int DriverMessageBoxCount(void);
const char* DriverMessageBoxCaption(int index);
const char* DriverMessageBoxText(int index);
long DriverMessageBoxStyle(int index);

// Dialogs driven (all but message boxes): title, window name, and the geometry when shown.
int DriverDialogCount(void);
const char* DriverDialogTitle(int index);
const char* DriverDialogName(int index);
void DriverDialogGeometry(int index, int* x, int* y, int* width, int* height);

// Failed steps, missed deadlines and toolkit assertions, one per line; "" when none.
const char* DriverFailures(void);

// 1 while the toolkit's application object exists (its clean-up deletes it), else 0. Only
// reads one pointer of the toolkit's: may be called at exit, after this library's statics
// are gone.
int DriverToolkitRunning(void);
}
