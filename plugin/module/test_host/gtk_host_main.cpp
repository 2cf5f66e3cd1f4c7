// GoogleTest main of the GTK 3 test host: a program built on GTK 3, as an image editor, that
// starts GTK itself before it loads the plug-in.
#include <cstdio>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "plugin/module/test_host/host_test_main.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "GTK cannot start: no display\n");
    return 1;
  }
  return RunHostTests();
}
