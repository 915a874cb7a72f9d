// Lossless JPEG turns through libjpeg-turbo's transform API. A transform
// moves whole blocks; when the width or height is not a whole number of
// blocks on an edge that the turn moves, the perfect transform is refused and
// the page is decoded, placed exactly and encoded again at its own estimated
// quality and subsampling, with its header segments carried over: as its
// YCbCr planes where they allow, else as pixels.
#include <turbojpeg.h>

#include "formats/jpeg_markers.h"
#include "core/limits.h"
#include "operations/orientation.h"
#include "file_turns.h"

namespace orvalo::imaging {

namespace {

// The quality to encode with when the file carries no quantisation table.
constexpr int kFallbackQuality = 90;

struct TurboHandle {
  tjhandle handle;
  ~TurboHandle() {
    if (handle != nullptr) tjDestroy(handle);
  }
};

struct TurboBuffer {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  ~TurboBuffer() { tjFree(data); }
};

int TransformFor(const Placement& p) {
  if (!p.transpose) {
    if (p.flip_x && p.flip_y) return TJXOP_ROT180;
    return p.flip_x ? TJXOP_HFLIP : p.flip_y ? TJXOP_VFLIP : TJXOP_NONE;
  }
  if (p.flip_x && p.flip_y) return TJXOP_TRANSVERSE;
  return p.flip_x ? TJXOP_ROT270 : p.flip_y ? TJXOP_ROT90 : TJXOP_TRANSPOSE;
}

bool Fail(tjhandle handle, std::string& error) {
  error = std::string("JPEG: ") + tjGetErrorStr2(handle);
  return false;
}

bool TransformPerfectly(std::span<const uint8_t> jpeg, const Placement& placement,
                        std::vector<uint8_t>& out) {
  TurboHandle turbo{tjInitTransform()};
  if (turbo.handle == nullptr) return false;
  tjtransform transform{};
  transform.op = TransformFor(placement);
  transform.options = TJXOPT_PERFECT;
  TurboBuffer buffer;
  if (tjTransform(turbo.handle, jpeg.data(), jpeg.size(), 1, &buffer.data, &buffer.size,
                  &transform, TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0) {
    return false;
  }
  out.assign(buffer.data, buffer.data + buffer.size);
  return true;
}

struct StoredJpeg {
  PixelImage pixels;  // bytes per pixel as turbojpeg gives them
  int pixel_format = TJPF_BGR;
  int subsampling = TJSAMP_444;
};

bool DecodeStored(tjhandle handle, std::span<const uint8_t> jpeg, StoredJpeg& stored,
                  std::string& error) {
  int width = 0, height = 0, colourspace = 0;
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height,
                          &stored.subsampling, &colourspace) != 0) {
    return Fail(handle, error);
  }
  const bool grey = colourspace == TJCS_GRAY;
  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  stored.pixel_format = grey ? TJPF_GRAY : cmyk ? TJPF_CMYK : TJPF_BGR;
  if (!AllocatePixels(stored.pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                      grey ? 8 : cmyk ? 32 : 24, error)) {
    return false;
  }
  if (tjDecompress2(handle, jpeg.data(), jpeg.size(), stored.pixels.pixels.data(), width,
                    static_cast<int>(stored.pixels.stride), height, stored.pixel_format,
                    TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING | TJFLAG_ACCURATEDCT) != 0) {
    return Fail(handle, error);
  }
  return true;
}

// The subsampling of the image turned by the placement: a transpose swaps
// the horizontal and vertical factors; -1 when the result has no code.
int PlacedSubsampling(int subsampling, const Placement& placement) {
  if (!placement.transpose) return subsampling;
  switch (subsampling) {
    case TJSAMP_422: return TJSAMP_440;
    case TJSAMP_440: return TJSAMP_422;
    case TJSAMP_411: return -1;
    default: return subsampling;
  }
}

// For pixels encoded again: a transposed 4:1:1 has no code and is written
// without subsampling, so that its chroma loses nothing more.
int PixelSubsampling(int subsampling, const Placement& placement) {
  const int placed = PlacedSubsampling(subsampling, placement);
  return placed < 0 ? TJSAMP_444 : placed;
}

// The encoded image behind the original's header segments.
bool WithOriginalHeader(std::span<const uint8_t> jpeg, const TurboBuffer& buffer,
                        const Placement& placement, std::vector<uint8_t>& out,
                        std::string& error) {
  out = CarryJpegHeader(jpeg, std::span<const uint8_t>(buffer.data, buffer.size),
                        placement.transpose);
  if (out.empty()) {
    error = "JPEG: unreadable header segments";
    return false;
  }
  return true;
}

int QualityOf(std::span<const uint8_t> jpeg) {
  const int estimated = EstimateJpegQuality(jpeg);
  return estimated > 0 ? estimated : kFallbackQuality;
}

// A YCbCr or grey JPEG whose planes hold no padding is turned plane by plane,
// as the decoder stores it: no colour conversion and no chroma resampling on
// either side, which cost more than the turn itself. False with `tried`
// unset when the file does not qualify.
bool ReencodePlanes(std::span<const uint8_t> jpeg, const Placement& placement,
                    std::vector<uint8_t>& out, bool& tried, std::string& error) {
  tried = false;
  TurboHandle turbo{tjInitDecompress()};
  if (turbo.handle == nullptr) return false;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(turbo.handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                          &colourspace) != 0) {
    return false;
  }
  const int placed_subsampling = PlacedSubsampling(subsampling, placement);
  if ((colourspace != TJCS_YCbCr && colourspace != TJCS_GRAY) || subsampling < 0 ||
      placed_subsampling < 0 || tjPlaneWidth(0, width, subsampling) != width ||
      tjPlaneHeight(0, height, subsampling) != height) {
    return false;
  }
  tried = true;
  const int count = colourspace == TJCS_GRAY ? 1 : 3;
  PixelImage planes[3];
  unsigned char* decoded[3] = {};
  int strides[3] = {};
  for (int i = 0; i < count; ++i) {
    if (!AllocatePixels(planes[i], static_cast<uint32_t>(tjPlaneWidth(i, width, subsampling)),
                        static_cast<uint32_t>(tjPlaneHeight(i, height, subsampling)), 8, error)) {
      return false;
    }
    decoded[i] = planes[i].pixels.data();
    strides[i] = static_cast<int>(planes[i].stride);
  }
  if (tjDecompressToYUVPlanes(turbo.handle, jpeg.data(), jpeg.size(), decoded, width, strides,
                              height,
                              TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING | TJFLAG_ACCURATEDCT) != 0) {
    return Fail(turbo.handle, error);
  }
  const unsigned char* placed[3] = {};
  for (int i = 0; i < count; ++i) {
    if (!PlacePixels(planes[i], placement, planes[i], error)) return false;
    placed[i] = planes[i].pixels.data();
    strides[i] = static_cast<int>(planes[i].stride);
  }
  TurboHandle encoder{tjInitCompress()};
  if (encoder.handle == nullptr) return Fail(nullptr, error);
  TurboBuffer buffer;
  if (tjCompressFromYUVPlanes(encoder.handle, placed, placement.transpose ? height : width, strides,
                              placement.transpose ? width : height, placed_subsampling,
                              &buffer.data, &buffer.size, QualityOf(jpeg),
                              TJFLAG_ACCURATEDCT) != 0) {
    return Fail(encoder.handle, error);
  }
  return WithOriginalHeader(jpeg, buffer, placement, out, error);
}

bool ReencodePlaced(std::span<const uint8_t> jpeg, const Placement& placement,
                    std::vector<uint8_t>& out, std::string& error) {
  bool tried = false;
  const bool done = ReencodePlanes(jpeg, placement, out, tried, error);
  if (tried) return done;
  TurboHandle turbo{tjInitDecompress()};
  StoredJpeg stored;
  if (turbo.handle == nullptr) return Fail(nullptr, error);
  if (!DecodeStored(turbo.handle, jpeg, stored, error)) return false;
  PixelImage placed;
  if (!PlacePixels(stored.pixels, placement, placed, error)) return false;
  TurboHandle encoder{tjInitCompress()};
  if (encoder.handle == nullptr) return Fail(nullptr, error);
  TurboBuffer buffer;
  if (tjCompress2(encoder.handle, placed.pixels.data(), static_cast<int>(placed.width),
                  static_cast<int>(placed.stride), static_cast<int>(placed.height),
                  stored.pixel_format, &buffer.data, &buffer.size,
                  PixelSubsampling(stored.subsampling, placement), QualityOf(jpeg),
                  TJFLAG_ACCURATEDCT) != 0) {
    return Fail(encoder.handle, error);
  }
  return WithOriginalHeader(jpeg, buffer, placement, out, error);
}

bool CheckSize(std::span<const uint8_t> jpeg, std::string& error) {
  TurboHandle turbo{tjInitDecompress()};
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (turbo.handle == nullptr) return Fail(nullptr, error);
  if (tjDecompressHeader3(turbo.handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                          &colourspace) != 0) {
    return Fail(turbo.handle, error);
  }
  return CheckImageSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), error);
}

}  // namespace

bool TurnJpegFile(std::span<const uint8_t> jpeg, int turns_clockwise, TurnedFile& turned,
                  std::string& error) {
  turned = TurnedFile{};
  if (!CheckSize(jpeg, error)) return false;
  const Placement placement = ComposePlacements(OrientationPlacement(JpegExifOrientation(jpeg)),
                                                QuarterTurnPlacement(turns_clockwise));
  std::vector<uint8_t> out;
  const bool lossless = TransformPerfectly(jpeg, placement, out);
  if (!lossless && !ReencodePlaced(jpeg, placement, out, error)) return false;
  ResetJpegExifOrientation(out);
  turned.bytes = std::move(out);
  turned.lossless = lossless;
  return true;
}

}  // namespace orvalo::imaging
