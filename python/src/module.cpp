// orvalo._orvalo: the C++ side of the Python package. Arrays are checked here
// and read in place; the work on a page runs with the GIL released, so
// threads with their own pages run side by side (only the engine's exports
// take turns, behind the engine's own lock).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "file_records.h"
#include "image_files.h"
#include "orvalo_orientation.h"
#include "page_verdicts.h"
#include "page_packing.h"

namespace py = pybind11;

namespace orvalo::python {
namespace {

// Throwing error_already_set takes over the error that is set at that moment, so PyErr_SetString
// has to come first. Both touch the interpreter: call this only with the GIL held, which is why
// the callers wait until their release block has closed.
[[noreturn]] void RaiseOsError(const std::string& text) {
  PyErr_SetString(PyExc_OSError, text.c_str());
  throw py::error_already_set();
}

std::string DescribeShape(const py::array& array) {
  std::string shape = "(";
  for (py::ssize_t k = 0; k < array.ndim(); ++k) {
    shape += (k ? ", " : "") + std::to_string(array.shape(k));
  }
  // A single dimension gets the trailing comma of a Python tuple: a length of 5 reads "(5,)",
  // while 3 by 4 reads "(3, 4)".
  return shape + (array.ndim() == 1 ? ",)" : ")");
}

PixelKind KindOf(const py::array& array) {
  const py::dtype type = array.dtype();
  const bool is_bool = type.kind() == 'b';
  // Kind 'u' alone would also admit uint16 and wider, so the item size is checked too. After this
  // point an array that is not bool is uint8, and the choices below rest on that.
  if (!is_bool && !(type.kind() == 'u' && type.itemsize() == 1)) {
    throw py::value_error("orvalo: a page must be a bool or uint8 array, not " +
                          std::string(py::str(array.dtype())));
  }
  if (array.ndim() == 2) return is_bool ? PixelKind::kInkMask : PixelKind::kGrey;
  // A bool array with three axes is left out here and falls through to the error. So does a
  // channel count the switch does not name, such as 2.
  if (array.ndim() == 3 && !is_bool) {
    switch (array.shape(2)) {
      case 1:
        return PixelKind::kGrey;
      case 3:
        return PixelKind::kRgb;
      case 4:
        return PixelKind::kRgba;
    }
  }
  throw py::value_error("orvalo: a page must be a 2-D array or a 3-D uint8 array with 1, 3 or 4 "
                        "channels, not an array of shape " + DescribeShape(array) + " and dtype " +
                        std::string(py::str(array.dtype())));
}

// The caller's pixels without a copy; `array` must outlive the view.
PixelView ViewOf(const py::array& array) {
  const PixelKind kind = KindOf(array);
  // The view derives its row step from the width, as if rows had no gaps. A slice such as a[:,
  // ::2] or a transposed array breaks that and would be read from the wrong bytes.
  if (!(array.flags() & py::array::c_style)) {
    throw py::value_error("orvalo: the array is not C-contiguous; pass np.ascontiguousarray(a)");
  }
  // Width and height are cast to int32_t further on, when the page goes to the orientation
  // library. The limit also keeps the narrowing to uint32_t below exact.
  constexpr auto kLargest = static_cast<py::ssize_t>(std::numeric_limits<int32_t>::max());
  if (array.shape(0) > kLargest || array.shape(1) > kLargest) {
    throw py::value_error("orvalo: the page " + DescribeShape(array) + " is too large");
  }
  PixelView view;
  view.data = static_cast<const uint8_t*>(array.data());
  view.height = static_cast<uint32_t>(array.shape(0));
  view.width = static_cast<uint32_t>(array.shape(1));
  // Widening comes before the product: 2,000,000,000 RGB pixels need 6,000,000,000 bytes a row,
  // more than 32 bits hold.
  view.row_bytes = size_t{view.width} * BytesPerPixel(kind);
  view.kind = kind;
  return view;
}

py::tuple Detect(const py::array& array, double min_confidence, bool with_blocks) {
  const PixelView view = ViewOf(array);
  PageDecision decision;
  std::string error;
  bool ok = false;
  double elapsed_ms = 0;
  {
    // From here to the end of the block no Python object may be touched. The view points into
    // `array`, which the caller's reference keeps alive meanwhile.
    py::gil_scoped_release release;
    // The clock starts after the GIL is released and is read before it is taken again, so waiting
    // for other Python threads does not count, nor does building the result.
    const auto start = std::chrono::steady_clock::now();
    imaging::PixelImage mono;
    // A page that cannot be packed never reaches the decision, so `error` holds the text of the
    // step that failed.
    ok = PackPage(view, mono, error) &&
         DecidePage(mono, min_confidence, with_blocks, decision, error);
    elapsed_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
  }
  if (!ok) throw py::value_error("orvalo: " + error);
  const OrvaloOrientationResult& found = decision.orientation;
  // None means that blocks were not asked for; a page on which none were found gives an empty list
  // instead.
  py::object blocks = py::none();
  py::object deciding = py::none();
  if (with_blocks) {
    py::list list;
    for (const EngineBlock& b : decision.blocks) {
      list.append(py::make_tuple(b.text ? "text" : "other", b.left, b.top, b.right, b.bottom));
    }
    blocks = list;
    // The index -1 stays None, since Python would take -1 as the last block of the list.
    if (decision.deciding_block >= 0) deciding = py::int_(decision.deciding_block);
  }
  return py::make_tuple(found.turn_to_upright, found.decided != 0, found.confidence,
                        found.patch_count, decision.on_side, elapsed_ms, blocks, deciding);
}

py::bytes EnginePage(const py::array& array) {
  const PixelView view = ViewOf(array);
  std::vector<uint8_t> result;
  std::string error;
  bool ok = false;
  {
    py::gil_scoped_release release;
    imaging::PixelImage mono;
    ok = PackPage(view, mono, error) && RunEngineExports(mono, result, error);
  }
  if (!ok) throw py::value_error("orvalo: " + error);
  // The length is passed along because the block is binary: zero bytes inside it must not end it.
  // The bytes object holds its own copy, so `result` may go.
  return py::bytes(reinterpret_cast<const char*>(result.data()), result.size());
}

py::tuple Read(const std::string& path, uint32_t page) {
  ArrayPage image;
  uint32_t page_count = 0;
  std::string error;
  bool ok = false;
  {
    py::gil_scoped_release release;
    ok = ReadPage(path, page, image, page_count, error);
  }
  if (!ok) RaiseOsError(path + ": " + error);
  // NumPy order puts the height first. Only colour pages get a third axis: an RGB page 2480 wide
  // and 3508 high becomes (3508, 2480, 3), a grey one (3508, 2480).
  std::vector<py::ssize_t> shape{image.height, image.width};
  if (image.kind == PixelKind::kRgb || image.kind == PixelKind::kRgba) {
    shape.push_back(BytesPerPixel(image.kind));
  }
  py::array pixels = image.kind == PixelKind::kInkMask ? py::array(py::dtype::of<bool>(), shape)
                                                       : py::array(py::dtype::of<uint8_t>(), shape);
  // The new array is contiguous and the page's rows have no gaps, so one flat copy fits, provided
  // that `bytes` holds exactly height * width * BytesPerPixel(kind).
  std::copy(image.bytes.begin(), image.bytes.end(), static_cast<uint8_t*>(pixels.mutable_data()));
  return py::make_tuple(pixels, image.xdpi, image.ydpi, page_count);
}

void Write(const std::string& path, const std::vector<py::array>& pages, int32_t xdpi,
           int32_t ydpi) {
  std::vector<PixelView> views;
  // Views of all pages are made before any writing, so one unusable array raises ValueError with
  // the file untouched. `pages` holds the arrays that the views point into.
  for (const py::array& page : pages) views.push_back(ViewOf(page));
  std::string error;
  bool ok = false;
  {
    py::gil_scoped_release release;
    ok = WritePages(path, views, xdpi, ydpi, error);
  }
  if (!ok) RaiseOsError(path + ": " + error);
}

using JobTuple = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// The tool's options that the package passes on; the rest keep the tool's defaults.
cli::Options ToolOptions(const std::string& decision, double min_confidence, bool blocks,
                         bool engine_page) {
  cli::Options options;
  // "four-way" sets nothing and relies on being the default of cli::Options; if that default
  // changes, this branch has to set it.
  if (decision == "engine") {
    options.decision = cli::Decision::kEngine;
  } else if (decision != "four-way") {
    throw py::value_error("orvalo: the decision is \"four-way\" or \"engine\", not \"" +
                          decision + "\"");
  }
  options.min_confidence = min_confidence;
  options.blocks = blocks;
  options.engine_page = engine_page;
  return options;
}

// Names stay bytes on the way through Python, whatever their encoding.
py::list PlanFileJobs(const std::vector<std::string>& paths, const std::string& output,
                      const std::string& output_dir, const std::string& format, bool engine_page) {
  cli::Options options;
  options.inputs = paths;
  options.output = output;
  options.output_dir = output_dir;
  options.format = format;
  options.engine_page = engine_page;
  std::vector<FileJob> jobs;
  std::string error;
  bool ok = false;
  {
    py::gil_scoped_release release;
    ok = PlanFiles(options, jobs, error);
  }
  if (!ok) RaiseOsError(error);
  py::list tuples;
  for (const FileJob& job : jobs) {
    // The order of the five fields is the contract with correct_file, which unpacks them by
    // position as a JobTuple. A std::string would be decoded as UTF-8 on its way to Python and
    // fail on a name with a lone byte E9; bytes pass both ways unchanged.
    tuples.append(py::make_tuple(py::bytes(job.input), py::bytes(job.source),
                                 py::bytes(job.output), py::bytes(job.format),
                                 py::bytes(job.refusal)));
  }
  return tuples;
}

std::vector<std::string> CorrectPlannedFile(const JobTuple& job, const std::string& decision,
                                     double min_confidence, bool blocks, bool engine_page) {
  const cli::Options options = ToolOptions(decision, min_confidence, blocks, engine_page);
  const FileJob file{std::get<0>(job), std::get<1>(job), std::get<2>(job), std::get<3>(job),
                     std::get<4>(job)};
  py::gil_scoped_release release;
  // The records are complete before `release` is destroyed, and pybind11 turns them into a Python
  // list only after this function has returned, with the GIL held again.
  return CorrectFileRecords(file, options);
}

}  // namespace
}  // namespace orvalo::python

// The name given here must match the file name of the extension module, or Python's import does
// not find its init function.
PYBIND11_MODULE(_orvalo, module) {
  namespace op = orvalo::python;
  module.doc() = "The C++ side of orvalo; use the functions of the package itself.";
  module.def("detect", &op::Detect, py::arg("page"), py::arg("min_confidence"),
             py::arg("blocks"),
             "(turn, decided, confidence, patch_count, on_side, elapsed_ms, blocks, "
             "deciding_block) of a page array.");
  module.def("engine_page", &op::EnginePage, py::arg("page"),
             "The block the engine's exports return for a page array.");
  module.def("read", &op::Read, py::arg("path"), py::arg("page"),
             "(pixels, xdpi, ydpi, page_count) of a page of a file.");
  module.def("write", &op::Write, py::arg("path"), py::arg("pages"), py::arg("xdpi"),
             py::arg("ydpi"), "Writes page arrays to a file.");
  module.def("plan_files", &op::PlanFileJobs, py::arg("paths"), py::arg("output"),
             py::arg("output_dir"), py::arg("format"), py::arg("engine_page"),
             "The tool's plan of inputs and outputs: (input, source, output, format, refusal) "
             "per input.");
  module.def("correct_file", &op::CorrectPlannedFile, py::arg("job"), py::arg("decision"),
             py::arg("min_confidence"), py::arg("blocks"), py::arg("engine_page"),
             "Corrects and writes a planned file by the tool's rules; its JSON records.");
  module.def("default_threshold", &orvalo_orientation_default_threshold,
             "The confidence at or above which a turn is decided.");
}
