// The client procedures libtiff calls instead of file I/O. Reads copy from
// the span and stop at its end; writes grow the vector or go to the
// descriptor at the position; a seek may go past the end only when writing
// (libtiff fills the gap).
#include "formats/tiff_stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "core/limits.h"

namespace orvalo::imaging {

namespace {

// The handle is the address OpenTiffStream passed as client data, so every callback works on the
// same position and buffers.
TiffStream& FileOf(thandle_t handle) { return *static_cast<TiffStream*>(handle); }

// A descriptor takes precedence over `output`, and `output` over `input`. A failed fstat reports
// 0.
uint64_t FileSize(const TiffStream& file) {
  if (file.descriptor >= 0) {
    struct stat info {};
    return fstat(file.descriptor, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  }
  return file.output != nullptr ? file.output->size() : file.input.size();
}

// Decides whether OnWrite accepts data and whether OnSeek may go past the end.
bool Writing(const TiffStream& file) { return file.output != nullptr || file.descriptor >= 0; }

// When writing, libtiff reads back what it wrote (to link directories).
tmsize_t OnRead(thandle_t handle, void* out, tmsize_t count) {
  TiffStream& file = FileOf(handle);
  if (file.descriptor >= 0) {
    // pread takes its offset from `position` and leaves the descriptor's own file offset alone. A
    // short read is returned as it is, and an error or end of file as 0.
    const ssize_t n =
        pread(file.descriptor, out, static_cast<size_t>(count), static_cast<off_t>(file.position));
    if (n <= 0) return 0;
    file.position += static_cast<uint64_t>(n);
    return n;
  }
  const std::span<const uint8_t> bytes =
      file.output != nullptr ? std::span<const uint8_t>(*file.output) : file.input;
  // The position may lie past the end after a seek while writing; without this test the unsigned
  // subtraction below would wrap.
  if (count <= 0 || file.position >= bytes.size()) return 0;
  const uint64_t available = bytes.size() - file.position;
  // With 100 bytes, position 90 and a count of 20, 10 bytes are copied and the position becomes
  // 100.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(available, static_cast<uint64_t>(count)));
  std::span<const uint8_t> from = bytes.subspan(static_cast<size_t>(file.position), n);
  std::copy(from.begin(), from.end(), static_cast<uint8_t*>(out));
  file.position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t OnWrite(thandle_t handle, void* in, tmsize_t count) {
  TiffStream& file = FileOf(handle);
  if (count <= 0 || !Writing(file)) return 0;
  const uint64_t end = file.position + static_cast<uint64_t>(count);
  // The limit applies to the end position, for a descriptor as well as for memory, and nothing is
  // written once it would be passed.
  if (end > MaxAllocationBytes()) return 0;
  if (file.descriptor >= 0) {
    // pwrite may take fewer bytes than asked, so the rest is retried from where it stopped.
    // `position` moves only after the whole block is written.
    for (tmsize_t done = 0; done < count;) {
      const ssize_t n = pwrite(file.descriptor, static_cast<const uint8_t*>(in) + done,
                               static_cast<size_t>(count - done),
                               static_cast<off_t>(file.position) + done);
      if (n <= 0) return 0;
      done += n;
    }
    file.position = end;
    return count;
  }
  // Grows but never shrinks, since libtiff also goes back to patch earlier bytes. With 100 bytes
  // held, writing 8 at position 120 gives 128, and the gap from 100 to 119 is zeros.
  if (end > file.output->size()) file.output->resize(static_cast<size_t>(end));
  const auto* bytes = static_cast<const uint8_t*>(in);
  std::copy(bytes, bytes + count, file.output->begin() + static_cast<std::ptrdiff_t>(file.position));
  file.position = end;
  return count;
}

toff_t OnSeek(thandle_t handle, toff_t offset, int whence) {
  TiffStream& file = FileOf(handle);
  // Stays 0 for SEEK_SET, which makes the offset absolute.
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file.position;
  if (whence == SEEK_END) base = FileSize(file);
  const uint64_t target = base + offset;
  // The sum is unsigned, so one that wraps comes out below `base` and is refused. When reading,
  // the end itself is a valid target, one byte further is not. A refused seek leaves `position`
  // unchanged.
  if (target < base || (!Writing(file) && target > file.input.size()) ||
      target > MaxAllocationBytes()) {
    return static_cast<toff_t>(-1);
  }
  file.position = target;
  return target;
}

// Nothing is closed here, because the descriptor and the buffers belong to the caller.
int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t handle) { return FileSize(FileOf(handle)); }
// Returning 0 says that mapping is unavailable, so libtiff fetches its data through OnRead.
int OnMap(thandle_t, void**, toff_t*) { return 0; }
void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user_data, const char* module, const char* format, va_list arguments) {
  auto& file = *static_cast<TiffStream*>(user_data);
  // Later errors are ignored until the text is cleared, as TiffPageReader::Read does before each
  // page.
  if (file.first_error[0] == '\0') {
    char text[sizeof file.first_error];
    std::vsnprintf(text, sizeof text, format, arguments);
    // The precisions keep the longest message at 6 + 60 + 2 + 180 = 248 characters, within the
    // 256-byte buffer.
    std::snprintf(file.first_error, sizeof file.first_error, "TIFF: %.60s%s%.180s",
                  module != nullptr ? module : "", module != nullptr ? ": " : "", text);
  }
  return 1;  // handled: libtiff's global handler stays quiet
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

// libtiff keeps the address of `file`, so the object must stay in place until TIFFClose, which can
// still call OnWrite to flush.
TIFF* OpenTiffStream(TiffStream& file, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  // Bounds what a damaged file can make libtiff request in one allocation by claiming huge sizes.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(MaxAllocationBytes()));
  // `&file` comes back to OnError as `user_data`, so files open at the same time keep separate
  // errors.
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
  TIFF* tiff = TIFFClientOpenExt("memory", mode, &file, OnRead, OnWrite, OnSeek, OnClose, OnSize,
                                 OnMap, OnUnmap, options);
  // The options are needed only during the open call, so they are freed whether or not it
  // succeeded.
  TIFFOpenOptionsFree(options);
  // Supplies a text when libtiff reported none, since TiffPagesWriter::Start passes `first_error`
  // on as it stands.
  if (tiff == nullptr && file.first_error[0] == '\0') {
    std::snprintf(file.first_error, sizeof file.first_error, "TIFF: cannot open");
  }
  return tiff;
}

}  // namespace orvalo::imaging
