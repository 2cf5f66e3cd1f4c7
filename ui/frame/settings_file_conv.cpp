#include "ui/frame/settings_file_conv.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Position of the first `wanted` not escaped by a backslash, or npos.
size_t FindUnescaped(std::string_view text, char wanted) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == wanted) return i;
  }
  return std::string_view::npos;
}

bool IsUtf8WithoutControls(std::string_view line) {
  for (const char c : line)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return false;
  return wxConvUTF8.ToWChar(nullptr, 0, line.data(), line.size()) != wxCONV_FAILED;
}

enum class LineKind { kDamaged, kOther, kGroup, kEntry };

// What the line is; `name` gets a group header's text or an entry's name.
LineKind Classify(std::string_view line, std::string_view& name) {
  if (!IsUtf8WithoutControls(line)) return LineKind::kDamaged;
  const std::string_view text = Trimmed(line);
  if (text.empty() || text.front() == ';' || text.front() == '#') return LineKind::kOther;
  if (text.front() == '[') {
    const size_t end = FindUnescaped(text.substr(1), ']');
    if (end == std::string_view::npos) return LineKind::kDamaged;
    const std::string_view rest = Trimmed(text.substr(end + 2));
    if (!rest.empty() && rest.front() != ';' && rest.front() != '#') return LineKind::kDamaged;
    name = text.substr(1, end);
    return LineKind::kGroup;
  }
  const size_t equals = FindUnescaped(text, '=');
  if (equals == std::string_view::npos) return LineKind::kDamaged;
  name = Trimmed(text.substr(0, equals));
  return name.empty() ? LineKind::kDamaged : LineKind::kEntry;
}

// The text without its damaged lines (line ends kept as they were).
std::string KeepSoundLines(std::string_view text) {
  struct Line {
    std::string_view whole;  // with its line end
    LineKind kind;
    std::string key;  // group + "\n" + entry name, for entries
  };
  std::vector<Line> lines;
  std::map<std::string, size_t> lastOfKey;
  std::string group;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view whole = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(whole.size());
    std::string_view line = whole;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    std::string_view name;
    Line entry{whole, Classify(line, name), {}};
    if (entry.kind == LineKind::kGroup) group = std::string(name);
    if (entry.kind == LineKind::kEntry) {
      entry.key = group + "\n" + std::string(name);
      lastOfKey[entry.key] = lines.size();
    }
    lines.push_back(std::move(entry));
  }
  std::string kept;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == LineKind::kDamaged || (line.kind == LineKind::kEntry && lastOfKey[line.key] != i)) continue;
    kept.append(line.whole);
  }
  return kept;
}

}  // namespace

size_t TSettingsFileConv::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const {
  const size_t length = srcLen == wxNO_LEN ? std::strlen(src) : srcLen;
  switch (DetectBOM(src, length)) {
    case wxBOM_UTF32BE:
    case wxBOM_UTF32LE:
    case wxBOM_UTF16BE:
    case wxBOM_UTF16LE:
      return wxConvAuto::ToWChar(dst, dstLen, src, srcLen);
    default:
      break;
  }
  const std::string kept = KeepSoundLines(std::string_view(src, length));
  return wxConvAuto::ToWChar(dst, dstLen, kept.c_str(), srcLen == wxNO_LEN ? wxNO_LEN : kept.size());
}
