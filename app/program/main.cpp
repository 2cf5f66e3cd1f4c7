// The Quiltora program's entry: the toolkit's entry with the application factory.
#include <wx/app.h>

#include "app/main_app.h"
#include "platform/large_blocks.h"

namespace {

wxAppConsole* CreateMainApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Quiltora");
  return new TMainApp;
}

const wxAppInitializer kMainAppInitializer(CreateMainApp);

}  // namespace

int main(int argc, char** argv) {
  GiveLargeBlocksBackWhenFreed();
  return wxEntry(argc, argv);
}
