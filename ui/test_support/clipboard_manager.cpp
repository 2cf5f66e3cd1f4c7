/*
 * Starts the helper program in store or silent mode, and records whether it printed "manager"
 * within 20 s.
 */
#include "ui/test_support/clipboard_manager.h"

#include <vector>

namespace guitest {

ClipboardManager::ClipboardManager(Answers answers) {
  program_ = std::make_unique<ChildProgram>(
      std::vector<std::string>{QUILTORA_CLIPBOARD_MANAGER, answers == Answers::kStores ? "store" : "silent"});
  holds_ = program_->WaitForLine("manager", 20000);
}

ClipboardManager::~ClipboardManager() = default;

}  // namespace guitest
