#pragma once
// FreeImage's header for the project's libraries and tests: FreeImage.h defines _WINDOWS_ on
// every platform, which the toolkit's headers take for Windows wherever they come after it,
// in a file of their own or in the same unity-build file.
#include <FreeImage.h>
#undef _WINDOWS_
