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

// A name as the toolkit reads it: a backslash takes the character after it as it is.
std::string Unescaped(std::string_view text) {
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && ++i == text.size()) break;
    name += text[i];
  }
  return name;
}

// The section a header names, as the toolkit resolves it ("/" before each part; "" is the
// root): the name split at "/", a "." part skipped (its dot stays before the next part, as the
// toolkit keeps it), ".." going up. False when ".." goes above the root, which the toolkit
// warns about.
bool ResolveSection(std::string_view name, std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/') {
      part += name[i];
    } else if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      part.clear();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  path.clear();
  for (const std::string& each : parts) path += "/" + each;
  return true;
}

enum class LineKind { kDamaged, kOther, kGroup, kEntry };

// What the line is; `name` gets a header's section path or an entry's name as the toolkit
// reads them (an entry's leading "!", which marks it fixed, left out).
LineKind Classify(std::string_view line, std::string& name) {
  if (!IsUtf8WithoutControls(line)) return LineKind::kDamaged;
  const std::string_view text = Trimmed(line);
  if (text.empty() || text.front() == ';' || text.front() == '#') return LineKind::kOther;
  if (text.front() == '[') {
    const size_t end = FindUnescaped(text.substr(1), ']');
    if (end == std::string_view::npos) return LineKind::kDamaged;
    const std::string_view rest = Trimmed(text.substr(end + 2));
    if (!rest.empty() && rest.front() != ';' && rest.front() != '#') return LineKind::kDamaged;
    return ResolveSection(Unescaped(text.substr(1, end)), name) ? LineKind::kGroup : LineKind::kDamaged;
  }
  const size_t equals = FindUnescaped(text, '=');
  if (equals == std::string_view::npos) return LineKind::kDamaged;
  name = Unescaped(Trimmed(text.substr(0, equals)));
  if (!name.empty() && name.front() == '!') name.erase(0, 1);
  return name.empty() ? LineKind::kDamaged : LineKind::kEntry;
}

// The text without its damaged lines and with each section's lines under its first header
// (line ends kept as they were).
std::string KeepSoundLines(std::string_view text) {
  struct Line {
    std::string_view whole;  // with its line end
    LineKind kind;
    std::string key;  // section path + "\n" + entry name, for entries
  };
  std::vector<Line> lines;
  std::map<std::string, size_t> lastOfKey;
  // The lines of each section in the order of the sections' first headers; the root first.
  std::vector<std::vector<size_t>> sections(1);
  std::map<std::string, size_t> sectionOfPath{{"", 0}};
  size_t section = 0;
  std::string path;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view whole = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(whole.size());
    std::string_view line = whole;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    std::string name;
    Line entry{whole, Classify(line, name), {}};
    if (entry.kind == LineKind::kDamaged) continue;
    if (entry.kind == LineKind::kGroup) {
      path = name;
      const auto [found, isNew] = sectionOfPath.emplace(path, sections.size());
      section = found->second;
      if (!isNew) continue;  // a header again: its lines join the first one's
      sections.emplace_back();
    }
    if (entry.kind == LineKind::kEntry) {
      entry.key = path + "\n" + name;
      lastOfKey[entry.key] = lines.size();
    }
    sections[section].push_back(lines.size());
    lines.push_back(std::move(entry));
  }
  std::string kept;
  for (const std::vector<size_t>& each : sections) {
    for (const size_t i : each) {
      const Line& line = lines[i];
      if (line.kind == LineKind::kEntry && lastOfKey[line.key] != i) continue;
      kept.append(line.whole);
    }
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
