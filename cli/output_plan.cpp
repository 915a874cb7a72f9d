// Output names and the checks made on them before the work starts. An
// output may replace its own input only with --in-place, and never another
// input (whose pages a worker may not have read yet) or another output.
#include "output_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>

#include "cx_image.h"
#include "image_formats.h"

namespace orvalo::cli {
namespace {

namespace fs = std::filesystem;

// An existing file is its device and inode; a file still to be written is
// the identity of its folder and its name there.
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;

  friend bool operator==(const FileKey&, const FileKey&) = default;
};

std::optional<FileKey> ExistingFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileKey{status.st_dev, status.st_ino, {}};
}

std::optional<FileKey> OutputKey(const std::string& path) {
  if (std::optional<FileKey> existing = ExistingFile(path)) return existing;
  const fs::path name(path);
  std::optional<FileKey> folder =
      ExistingFile(name.has_parent_path() ? name.parent_path().string() : ".");
  if (folder) folder->name = name.filename().string();
  return folder;
}

std::string LowerExtension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::string OutputName(const Options& options, const std::string& input) {
  if (!options.output.empty()) return options.output;
  if (!options.output_dir.empty()) {
    fs::path name = fs::path(options.output_dir) / fs::path(input).filename();
    if (!options.format.empty()) name.replace_extension(options.format);
    return name.string();
  }
  return options.in_place ? input : std::string();
}

// Remembers the answer of WriteRefusal for each extension.
class WritableFormats {
 public:
  std::string Refusal(const std::string& output) {
    const std::string extension = LowerExtension(output);
    const auto known = refusals_.find(extension);
    if (known != refusals_.end()) return known->second;
    return refusals_[extension] = WriteRefusal(output);
  }

 private:
  std::map<std::string, std::string> refusals_;
};

// Why writing `output` for input `index` would destroy something, or empty.
std::string OverwriteRefusal(const Options& options, size_t index, const FileKey& output,
                             const std::vector<std::optional<FileKey>>& inputs,
                             const std::vector<std::optional<FileKey>>& earlier_outputs) {
  const std::string& name = options.inputs[index];
  for (size_t j = 0; j < earlier_outputs.size(); ++j) {
    if (earlier_outputs[j] == output) {
      return "its output " + OutputName(options, name) + " is also the output of " +
             options.inputs[j];
    }
  }
  if (inputs[index] == output) {
    return options.in_place ? ""
                            : "its output would replace the input (use --in-place to allow that)";
  }
  for (size_t j = 0; j < inputs.size(); ++j) {
    if (inputs[j] == output) {
      return "its output " + OutputName(options, name) + " is the input " + options.inputs[j];
    }
  }
  return {};
}

}  // namespace

// The kit's own writers are the only list of what it can write, so it is
// asked about a one-pixel page under the name.
std::string WriteRefusal(const std::string& output) {
  const std::string extension = LowerExtension(output);
  if (extension.empty()) return output + " has no extension to give its format";
  CxImage probe;
  if (probe.Create(1, 1, 1) && probe.CanSave(output)) return {};
  return "cannot write corrected pages as " + extension + " files: " + probe.GetLastError();
}

bool PrepareOutputFolder(const std::string& folder, std::string& error) {
  std::error_code failure;
  if (!fs::is_directory(folder, failure)) fs::create_directories(folder, failure);
  if (failure || !fs::is_directory(folder, failure)) {
    error = "cannot use " + folder +
            " as the output folder: " + (failure ? failure.message() : "it is not a folder");
    return false;
  }
  return true;
}

std::vector<PlannedFile> PlanOutputs(const Options& options) {
  std::vector<std::optional<FileKey>> inputs;
  for (const std::string& input : options.inputs) inputs.push_back(ExistingFile(input));
  std::vector<std::optional<FileKey>> outputs;
  WritableFormats formats;
  std::vector<PlannedFile> plan;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    PlannedFile file{options.inputs[i], OutputName(options, options.inputs[i]), {}};
    std::optional<FileKey> key;
    if (!file.output.empty()) {
      file.refusal = formats.Refusal(file.output);
      key = OutputKey(file.output);
      if (file.refusal.empty() && key) {
        file.refusal = OverwriteRefusal(options, i, *key, inputs, outputs);
      }
    }
    outputs.push_back(file.refusal.empty() ? key : std::nullopt);
    plan.push_back(std::move(file));
  }
  return plan;
}

bool IsTiffName(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return !extension.empty() && imaging::FormatCodeForExtension(extension.substr(1)) ==
                                   static_cast<uint32_t>(imaging::ImageFormat::kTiff);
}

}  // namespace orvalo::cli
