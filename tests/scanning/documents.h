/*
 * Assembles small archives and PDFs byte by byte and returns each as a complete file in a string,
 * with zlib supplying checksums and deflate data. The formats record positions and sizes, so the
 * builders append in file order and take the current length of the output as the offset of what
 * comes next. No state is kept between calls, and equal input gives equal bytes because the time
 * stamps are fixed.
 */
#pragma once
// Small documents made in memory for the text-extraction tests: ZIP archives
// (the container of Office XML and OpenDocument files) and one-page PDFs.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ondo::test {

// A ZIP archive with stored (uncompressed) members.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members) {
  // ZIP numbers are little-endian, so the low byte goes first: 0x04034b50 comes out as 50 4B 03
  // 04. Only the low 32 bits of a value are kept, which limits sizes and offsets to below 4 GiB.
  auto u16 = [](std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::string& s, unsigned long v) {
    u16(s, static_cast<unsigned>(v & 0xFFFF));
    u16(s, static_cast<unsigned>(v >> 16));
  };
  std::string out, central;
  // The date is in the upper half, with the year counted from 1980, and the time in the lower
  // half. Writing the low half first gives the order of the header fields, time before date.
  const unsigned long dosDate = (44ul << 25) | (6ul << 21) | (15ul << 16) | (10ul << 11);
  for (const auto& [name, data] : members) {
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    // Must be read before the member is appended, because the central directory points to the
    // start of the local header.
    const unsigned long offset = out.size();
    std::string local;
    u32(local, 0x04034b50);
    // The third number is the method, 0 for stored, which is why both size fields below hold the
    // same length.
    u16(local, 10), u16(local, 0), u16(local, 0);
    u32(local, dosDate), u32(local, crc), u32(local, data.size()), u32(local, data.size());
    u16(local, static_cast<unsigned>(name.size())), u16(local, 0);
    out += local + name + data;
    u32(central, 0x02014b50);
    u16(central, 20), u16(central, 10), u16(central, 0), u16(central, 0);
    u32(central, dosDate), u32(central, crc), u32(central, data.size()), u32(central, data.size());
    u16(central, static_cast<unsigned>(name.size())), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0);
    u32(central, 0), u32(central, offset);
    central += name;
  }
  const unsigned long centralOffset = out.size();
  out += central;
  u32(out, 0x06054b50);
  u16(out, 0), u16(out, 0), u16(out, static_cast<unsigned>(members.size())), u16(out, static_cast<unsigned>(members.size()));
  u32(out, central.size()), u32(out, centralOffset), u16(out, 0);
  return out;
}

// A ZIP file of one deflated member made of `pattern` repeated up to `size`
// bytes, made a block at a time (the member may be far larger than the file).
inline std::string MakeDeflatedZip(const std::string& name, const std::string& pattern, unsigned long size) {
  std::string block;
  while (block.size() < (1u << 20)) block += pattern;
  // Cuts the block to whole copies of the pattern so that repeated blocks join without a break: 3
  // bytes give 1048575. The pattern must have 1 to 1048576 bytes; an empty one never fills the
  // block, and a longer one leaves it empty.
  block.resize((1u << 20) - (1u << 20) % pattern.size());
  z_stream z{};
  // Negative window bits give raw deflate data without a zlib header, as ZIP members require.
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string packed;
  unsigned long crc = crc32(0, nullptr, 0);
  char out[65536];
  for (unsigned long done = 0; done < size;) {
    // The last round takes only what is left: 2500000 bytes with a 3-byte pattern go in as
    // 1048575, 1048575 and 402850. The size must be at least 1, since the stream is finished
    // inside this loop.
    const auto n = static_cast<uInt>(std::min<unsigned long>(block.size(), size - done));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), n);
    z.next_in = reinterpret_cast<Bytef*>(block.data());
    z.avail_in = n;
    done += n;
    const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, flush);
      packed.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  auto u16 = [](std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::string& s, unsigned long v) {
    u16(s, static_cast<unsigned>(v & 0xFFFF));
    u16(s, static_cast<unsigned>(v >> 16));
  };
  const unsigned long dosDate = (44ul << 25) | (6ul << 21) | (15ul << 16) | (10ul << 11);
  // The headers are built after compression because they carry the checksum and the packed size,
  // which are known only now.
  std::string local, central, end;
  u32(local, 0x04034b50);
  u16(local, 20), u16(local, 0), u16(local, 8);
  u32(local, dosDate), u32(local, crc), u32(local, packed.size()), u32(local, size);
  u16(local, static_cast<unsigned>(name.size())), u16(local, 0);
  u32(central, 0x02014b50);
  u16(central, 20), u16(central, 20), u16(central, 0), u16(central, 8);
  u32(central, dosDate), u32(central, crc), u32(central, packed.size()), u32(central, size);
  u16(central, static_cast<unsigned>(name.size())), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0);
  u32(central, 0), u32(central, 0);
  central += name;
  const std::string head = local + name + packed;
  u32(end, 0x06054b50);
  u16(end, 0), u16(end, 0), u16(end, 1), u16(end, 1);
  u32(end, central.size()), u32(end, head.size()), u16(end, 0);
  return head + central + end;
}

// A one-page PDF that shows `word`.
inline std::string MakePdf(const std::string& word) {
  // The word stands inside a PDF string in parentheses, so it must not contain unbalanced
  // parentheses or a backslash.
  const std::string stream = "BT /F1 24 Tf 72 700 Td (" + word + ") Tj ET";
  // An object's number is its position in this list plus one, and references such as "4 0 R" rely
  // on that order.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The count is one more than the objects, as entry 0 is the head of the free list: five objects
  // give 6.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry must be exactly 20 bytes, including the space before the line break, because
    // readers find entries by multiplication.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// `bytes` compressed as a gzip file.
inline std::string MakeGzip(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer.
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after the setup so that it covers the gzip wrapper; with that much room
  // a single deflate call can finish.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A tar archive (ustar) of regular files.
inline std::string MakeTar(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out;
  for (const auto& [name, data] : members) {
    std::string header(512, '\0');
    // The name field has 100 bytes; a longer name would run into the fields written next.
    header.replace(0, name.size(), name);
    std::snprintf(&header[100], 8, "%07o", 0644);
    std::snprintf(&header[108], 8, "%07o", 0);
    std::snprintf(&header[116], 8, "%07o", 0);
    std::snprintf(&header[124], 12, "%011zo", data.size());
    std::snprintf(&header[136], 12, "%011o", 1718445600u);
    header[156] = '0';
    header.replace(257, 6, std::string("ustar\0", 6));
    header.replace(263, 2, "00");
    // The checksum is defined over the header with its own field counted as eight spaces, so they
    // must be in place before summing.
    header.replace(148, 8, "        ");
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(&header[148], 8, "%06o", sum);
    header[155] = ' ';
    // Pads the data to a full 512-byte block: 5 bytes get 507 zeros, and the outer remainder makes
    // it none for 0 or 512 bytes.
    out += header + data + std::string((512 - data.size() % 512) % 512, '\0');
  }
  // Two blocks of zeros mark the end of the archive.
  return out + std::string(1024, '\0');
}

}  // namespace ondo::test
