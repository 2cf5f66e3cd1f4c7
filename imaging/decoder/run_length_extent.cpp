#include <cstring>
#include <vector>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

namespace {

// Where a TGA file's pixel data ends: at the end of the file at the latest, or, for a file
// of version 2, which ends with a 26-byte footer (the offsets of its extension area and
// developer directory, 0 for none, then "TRUEVISION-XFILE.\0"), before the footer and before
// the first area it names; where it names none, nothing but zero bytes of padding may lie
// before it, so the pixel data ends right there or where those begin. Each area must lie
// whole before the footer (the extension area opens with its own size, 495 bytes or more,
// the developer directory with its count of 10-byte entries): an offset that no longer
// points at its area, or past where it still fits, was left behind by bytes taken out
// before it.
struct TTargaDataEnd {
  uint64_t at = 0;           // 0 where an area does not fit
  bool onlyPadding = false;  // nothing but zero bytes between the pixel data and it
};

TTargaDataEnd TargaDataEnd(TImageFileSource& source) {
  static constexpr char kSignature[18] = "TRUEVISION-XFILE.";
  uint8_t footer[26];
  if (source.Size() < sizeof footer ||
      source.ReadAt(source.Size() - sizeof footer, footer, sizeof footer) != sizeof footer ||
      std::memcmp(footer + 8, kSignature, sizeof kSignature) != 0)
    return {source.Size(), false};
  const uint64_t footerAt = source.Size() - sizeof footer;
  TTargaDataEnd end{footerAt, true};
  for (const bool extension : {true, false}) {
    const uint64_t at = Little32(footer + (extension ? 0 : 4));
    if (at == 0) continue;
    uint8_t size[2];
    if (at + sizeof size > footerAt || source.ReadAt(at, size, sizeof size) != sizeof size) return {};
    const uint64_t bytes = extension ? Little16(size) : 2 + 10 * uint64_t{Little16(size)};
    if ((extension && bytes < 495) || at + bytes > footerAt) return {};
    end = {at < end.at ? at : end.at, false};
  }
  return end;
}

}  // namespace

// 18-byte header, optional identifier and colour map, then rows of pixels, uncompressed or
// in run-length packets (a count byte with the top bit for a run of one pixel value) that
// make the image's pixels and no more, all up to the end TargaDataEnd gives.
bool TargaDataFits(TImageFileSource& source) {
  uint8_t header[18];
  if (source.ReadAt(0, header, sizeof header) != sizeof header) return true;
  const unsigned type = header[2];
  const bool runLength = type >= 9 && type <= 11;
  if (!runLength && (type < 1 || type > 3)) return true;
  const uint64_t width = Little16(header + 12), height = Little16(header + 14);
  const unsigned pixelBytes = (header[16] + 7u) / 8u;
  if (width == 0 || height == 0 || pixelBytes == 0) return true;
  const uint64_t mapBytes = header[1] == 1 ? Little16(header + 5) * ((header[7] + 7u) / 8u) : 0;
  const uint64_t start = sizeof header + header[0] + mapBytes;
  const TTargaDataEnd end = TargaDataEnd(source);
  const auto endsRight = [&end, &source](uint64_t dataEnd) {
    if (dataEnd > end.at) return false;
    TByteWalker padding(source, dataEnd);
    uint8_t byte = 0;
    for (uint64_t at = dataEnd; end.onlyPadding && at < end.at; ++at)
      if (!padding.Next(byte) || byte != 0) return false;
    return true;
  };
  const uint64_t pixels = width * height;
  if (!runLength) return endsRight(start + pixels * pixelBytes);
  TByteWalker data(source, start);
  uint64_t done = 0;
  while (done < pixels) {
    uint8_t packet;
    if (!data.Next(packet)) return false;
    const uint64_t count = (packet & 0x7Fu) + 1u;
    if (!data.Skip((packet & 0x80u) != 0 ? pixelBytes : count * pixelBytes)) return false;
    done += count;
  }
  return done == pixels && endsRight(data.Position());
}

// 128-byte header, then the rows of every plane, raw or run-length coded (a byte with the
// two top bits set counts the repeats of the byte after it); an 8-bit image of one plane
// (version 5) ends with its 256-colour palette, marked by 0x0C. A plane's row, of the bytes
// a line the header gives, must hold the image's width. The decoder ends every run at the
// end of a line (the rows of every plane), so a run of none or one that crosses it does not
// make what the file holds.
bool PcxDataFits(TImageFileSource& source) {
  uint8_t header[128];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || header[0] != 0x0A) return true;
  const uint32_t xMin = Little16(header + 4), yMin = Little16(header + 6);
  const uint32_t xMax = Little16(header + 8), yMax = Little16(header + 10);
  if (xMax < xMin || yMax < yMin) return true;
  if ((uint64_t{xMax - xMin + 1} * header[3] + 7) / 8 > Little16(header + 66)) return false;
  const uint64_t line = uint64_t{header[65]} * Little16(header + 66), total = line * (yMax - yMin + 1);
  if (total == 0) return true;
  uint64_t end = source.Size();
  if (header[1] == 5 && header[3] == 8 && header[65] == 1) {
    uint8_t marker = 0;
    if (end < sizeof header + 769 || source.ReadAt(end - 769, &marker, 1) != 1 || marker != 0x0C)
      return false;
    end -= 769;
  }
  if (header[2] != 1) return sizeof header + total <= end;
  TByteWalker data(source, sizeof header);
  for (uint64_t done = 0; done < total;) {
    uint8_t byte;
    if (!data.Next(byte)) return false;
    if ((byte & 0xC0u) != 0xC0u) {
      ++done;
    } else {
      const unsigned count = byte & 0x3Fu;
      if (count == 0 || done % line + count > line || !data.Skip(1)) return false;
      done += count;
    }
  }
  return data.Position() <= end;
}

// 26-byte header, three sections each led by its length (the third's is 8 bytes long in
// the large-document version 2), a compression code, then the rows of every channel: raw,
// or run-length (a table of each row's coded length, then the rows in PackBits). An image
// has at least one channel: the decoder makes a black image of a file of none.
bool PhotoshopDataFits(TImageFileSource& source) {
  uint8_t header[26];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || std::memcmp(header, "8BPS", 4) != 0)
    return true;
  const uint32_t version = Big16(header + 4), channels = Big16(header + 12), depth = Big16(header + 22);
  const uint64_t height = Big32(header + 14), width = Big32(header + 18);
  if ((version != 1 && version != 2) || channels > 56 || height == 0 || width == 0 || depth == 0) return true;
  if (channels == 0) return false;
  uint64_t at = sizeof header;
  for (int section = 0; section < 3; ++section) {
    const size_t lengthBytes = section == 2 && version == 2 ? 8 : 4;
    uint8_t length[8];
    if (source.ReadAt(at, length, lengthBytes) != lengthBytes) return false;
    const uint64_t skip = lengthBytes == 8 ? Big64(length) : Big32(length);
    if (skip > source.Size()) return false;
    at += lengthBytes + skip;
  }
  uint8_t compression[2];
  if (source.ReadAt(at, compression, 2) != 2) return false;
  at += 2;
  const uint64_t rowBytes = (width * depth + 7) / 8, rows = channels * height;
  if (Big16(compression) == 0) return at + rows * rowBytes <= source.Size();
  if (Big16(compression) != 1) return true;
  const unsigned countBytes = version == 2 ? 4 : 2;
  TByteWalker counts(source, at), data(source, at + rows * countBytes);
  for (uint64_t row = 0; row < rows; ++row) {
    uint64_t coded = 0;
    for (unsigned i = 0; i < countBytes; ++i) {
      uint8_t byte;
      if (!counts.Next(byte)) return false;
      coded = (coded << 8) | byte;
    }
    uint64_t decoded = 0;
    while (coded > 0) {
      uint8_t code;
      if (!data.Next(code)) return false;
      --coded;
      const uint64_t literal = code < 128 ? code + 1u : 0, repeat = code > 128 ? 257u - code : 0;
      const uint64_t codedBytes = code < 128 ? literal : code > 128 ? 1 : 0;
      if (codedBytes > coded || !data.Skip(codedBytes)) return false;
      coded -= codedBytes;
      decoded += literal + repeat;
    }
    if (decoded != rowBytes) return false;
  }
  return true;
}

// 512-byte header (474, the storage: 0 for raw rows, 1 for run-length rows, the bytes of a
// value, the dimension, the width, the height, the channels), then for run-length rows a
// table of every row's offset and one of its length (rows of each channel in turn, 4 bytes
// each), then the rows: bytes whose low 7 bits count the values that follow (top bit set) or
// the repeats of the one value that follows, a count of 0 ending the row. Every row must lie
// after the tables and within the file, and make the whole width and no more within its
// length: the decoder reads a row at any offset, goes on past its end, and fills the row
// with a run longer than it. No other storage exists: the decoder reads its run-length bytes
// as pixels. Raw rows are left to the decoder, whose reads show a short file.
bool SgiDataFits(TImageFileSource& source) {
  uint8_t header[12];
  if (source.ReadAt(0, header, sizeof header) != sizeof header || Big16(header) != 474) return true;
  if (header[2] > 1) return false;
  if (header[2] != 1 || header[3] != 1) return true;
  const unsigned dimension = Big16(header + 4);
  const uint64_t width = Big16(header + 6), height = dimension < 2 ? 1 : Big16(header + 8);
  const uint64_t rows = height * (dimension < 3 ? 1 : Big16(header + 10)), tablesEnd = 512 + 8 * rows;
  if (width == 0 || rows == 0) return true;
  if (tablesEnd > source.Size()) return false;
  // The longest a whole row can be: a count and one value for every pixel.
  std::vector<uint8_t> row(2 * width);
  TByteWalker offsets(source, 512), lengths(source, 512 + 4 * rows);
  for (uint64_t r = 0; r < rows; ++r) {
    uint8_t offset[4], length[4];
    for (size_t i = 0; i < 4; ++i)
      if (!offsets.Next(offset[i]) || !lengths.Next(length[i])) return false;
    const uint64_t start = Big32(offset), bytes = Big32(length);
    if (start < tablesEnd || start + bytes > source.Size()) return false;
    const size_t got = source.ReadAt(start, row.data(), bytes < row.size() ? bytes : row.size());
    size_t at = 0;
    for (uint64_t made = 0; made < width;) {
      if (at >= got) return false;
      const unsigned code = row[at++], count = code & 0x7Fu;
      if (count == 0 || made + count > width) return false;
      at += (code & 0x80u) != 0 ? count : 1;
      made += count;
    }
    if (at > got) return false;
  }
  return true;
}
