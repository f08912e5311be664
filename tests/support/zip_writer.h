#pragma once
// Archives for the update tests, written with minizip's zip writer: ordinary entries,
// entries with chosen name flags and Unix modes, entries stored raw with a chosen checksum
// and stated size.
#include <minizip/zip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <string>

class ZipWriter {
 public:
  explicit ZipWriter(const std::string& path)
      : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
  ~ZipWriter() { Close(); }
  bool Ok() const { return zip_ != nullptr; }
  void Close() {
    if (zip_) zipClose(zip_, nullptr);
    zip_ = nullptr;
  }

  // A deflated entry. `unixMode` (S_IFLNK | 0777 for a link) marks the entry as made on
  // Unix with that mode; `utf8` sets the name's UTF-8 flag.
  bool Add(const std::string& name, const std::string& content, unsigned unixMode = 0,
           bool utf8 = false) {
    zip_fileinfo info{};
    unsigned long madeBy = 0;
    if (unixMode != 0) {
      info.external_fa = static_cast<uLong>(unixMode) << 16;
      madeBy = 0x0314;  // Unix, version 2.0
    }
    if (zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, 6, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                madeBy, utf8 ? 0x800 : 0, 0) != ZIP_OK)
      return false;
    const bool written =
        content.empty() ||
        zipWriteInFileInZip(zip_, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
    return zipCloseFileInZip(zip_) == ZIP_OK && written;
  }

  // A stored entry whose central record states `statedSize` and `crc` whatever `content` is.
  bool AddStoredClaiming(const std::string& name, const std::string& content, uint64_t statedSize,
                         unsigned long crc) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip2_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1,
                                statedSize > 0xFFFFFFFFull) != ZIP_OK)
      return false;
    zipWriteInFileInZip(zip_, content.data(), static_cast<unsigned>(content.size()));
    return zipCloseFileInZipRaw64(zip_, statedSize, crc) == ZIP_OK;
  }

  static unsigned long Crc(const std::string& content) {
    return crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                 static_cast<uInt>(content.size()));
  }

 private:
  zipFile zip_;
};
