/*
 * Decides by build type whether a failed toolkit assertion is logged at debug level and reported
 * as handled, or returned unhandled for the toolkit's box.
 */
#include "ui/frame/toolkit_assertions.h"

#include <wx/log.h>

bool LogAssertionInUserBuild(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                             const wxChar* message) {
#ifdef NDEBUG
  wxLogDebug("%s(%d): assertion \"%s\" failed in %s(): %s", file, line, condition, function, message);
  return true;
#else
  (void)file, (void)line, (void)function, (void)condition, (void)message;
  return false;
#endif
}
