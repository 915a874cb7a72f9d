// The scan is read again as bytes when it is written, so that what is kept is
// the file itself and what is turned is turned from the original, never from
// the 1-bit copy the decision was made on. Same format: the kit's file turns
// (a JPEG in the compressed domain, a PDF by /Rotate, the others page by page
// without loss). Another format: each page decoded, turned exactly and
// encoded by the output's name. Several pages go to a TIFF file one page
// at a time, so that one decoded page is held, not the file.
#include "output_writing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/file_io.h"
#include "file_turns.h"
#include "image_formats.h"

namespace orvalo::cli {
namespace {

std::string WriteToStandardOutput(std::span<const uint8_t> bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return std::strerror(errno);
    done += static_cast<size_t>(written);
  }
  return {};
}

std::string Put(const std::string& output, std::span<const uint8_t> bytes) {
  if (output == STANDARD_STREAM) return WriteToStandardOutput(bytes);
  std::string error;
  return imaging::WriteFileReplacing(output, bytes, error) ? std::string() : error;
}

// The one page decoded from the original bytes, turned exactly and encoded
// as the name asks.
std::string Converted(std::span<const uint8_t> bytes, uint32_t format, const std::string& name,
                      int32_t turn, std::vector<uint8_t>& out) {
  CxImage page;
  if (!page.Decode(bytes, format, 0) || !page.RotateQuarter(turn / 90) || !page.Encode(name, out)) {
    return page.GetLastError();
  }
  return {};
}

}  // namespace

std::string WriteScan(const PlannedFile& file, std::span<const int32_t> turns_degrees,
                      bool& lossless) {
  lossless = true;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!imaging::ReadFileBytes(file.source, bytes, error)) return error;
  if (!IsSameFile(file.source, file.identity)) {
    return "the file changed during the run (replaced or rewritten)";
  }
  const bool to_stdout = file.output == STANDARD_STREAM;
  const uint32_t format = imaging::FormatCodeForContents(bytes);
  const uint32_t wanted = FormatOfName(to_stdout ? "page." + file.format : file.output);
  const bool kept = std::all_of(turns_degrees.begin(), turns_degrees.end(),
                                [](int32_t turn) { return turn == 0; });
  if (kept && !to_stdout && IsSameFile(file.output, file.identity)) return {};
  if (format == wanted && kept) return Put(file.output, bytes);
  std::vector<int> turns;
  for (const int32_t turn : turns_degrees) turns.push_back(turn / 90);
  // Several pages become a TIFF file's, written one page at a time.
  if (turns.size() > 1 && wanted == static_cast<uint32_t>(imaging::ImageFormat::kTiff)) {
    if (!to_stdout) {
      return imaging::TurnPagesToTiffFile(bytes, format, turns, file.output, error) ? std::string()
                                                                                      : error;
    }
    std::vector<uint8_t> out;
    if (!imaging::TurnPagesToTiffBytes(bytes, format, turns, out, error)) return error;
    return Put(file.output, out);
  }
  if (format == wanted) {
    imaging::TurnedFile turned;
    if (!imaging::TurnFilePages(bytes, turns, turned, error)) return error;
    lossless = turned.lossless;
    return Put(file.output, turned.bytes);
  }
  std::vector<uint8_t> out;
  error = Converted(bytes, format, to_stdout ? "page." + file.format : file.output,
                    turns_degrees.empty() ? 0 : turns_degrees[0], out);
  if (!error.empty()) return error;
  lossless = wanted != static_cast<uint32_t>(imaging::ImageFormat::kJpeg);
  return Put(file.output, out);
}

std::string WriteEnginePages(const std::string& output, const std::string& format,
                             const std::vector<const CorrectedPage*>& pages) {
  std::vector<CxImage> images(pages.size());
  std::string error;
  for (size_t k = 0; k < images.size(); ++k) {
    if (!CorrectedImage(*pages[k], images[k], error)) return error;
  }
  std::vector<const CxImage*> pointers;
  for (const CxImage& image : images) pointers.push_back(&image);
  if (output == STANDARD_STREAM) {
    std::vector<uint8_t> bytes;
    const bool encoded = images.size() == 1 ? images[0].Encode("page." + format, bytes)
                                            : CxImage::EncodeTiffPages(pointers, bytes, error);
    if (!encoded) return images.size() == 1 ? images[0].GetLastError() : error;
    return WriteToStandardOutput(bytes);
  }
  if (images.size() == 1) {
    return images[0].Save(output) ? std::string() : images[0].GetLastError();
  }
  return CxImage::SaveTiffPages(output, pointers, error) ? std::string() : error;
}

}  // namespace orvalo::cli
