// Output names and the checks made on them before the work starts. An
// output may replace its own input only with --in-place, and never another
// input (whose pages a worker may not have read yet) or another output.
// Inputs and outputs are looked up by identity in ordered maps, so a plan of
// a million files takes moments.
#include "output_plan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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

  friend auto operator<=>(const FileKey&, const FileKey&) = default;
};

std::optional<FileKey> ExistingFile(const std::string& path, struct stat* status = nullptr) {
  struct stat local {};
  struct stat& info = status != nullptr ? *status : local;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileKey{info.st_dev, info.st_ino, {}};
}

std::string FolderOf(const std::string& path) {
  const fs::path name(path);
  return name.has_parent_path() ? name.parent_path().string() : ".";
}

std::optional<FileKey> OutputKey(const std::string& path) {
  if (std::optional<FileKey> existing = ExistingFile(path)) return existing;
  std::optional<FileKey> folder = ExistingFile(FolderOf(path));
  if (folder) folder->name = fs::path(path).filename().string();
  return folder;
}

std::string LowerExtension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

fs::path Absolute(const std::string& path) {
  std::error_code ignored;
  return fs::absolute(path, ignored).lexically_normal();
}

// The deepest folder that holds every anchor of an input to be read.
fs::path CommonFolder(const std::vector<InputFile>& inputs) {
  std::optional<fs::path> common;
  const std::string* previous = nullptr;
  for (const InputFile& input : inputs) {
    if (!input.refusal.empty() || (previous != nullptr && *previous == input.anchor)) continue;
    previous = &input.anchor;
    const fs::path anchor = Absolute(input.anchor);
    if (!common) {
      common = anchor;
      continue;
    }
    fs::path shared;
    for (auto a = common->begin(), b = anchor.begin();
         a != common->end() && b != anchor.end() && *a == *b; ++a, ++b) {
      shared /= *a;
    }
    common = shared;
  }
  return common.value_or(fs::current_path());
}

std::string OutputName(const Options& options, const InputFile& input, const fs::path& common) {
  if (!options.output.empty()) return options.output;
  if (!options.output_dir.empty()) {
    fs::path name = fs::path(options.output_dir) / Absolute(input.name).lexically_relative(common);
    if (!options.format.empty()) name.replace_extension(options.format);
    return name.string();
  }
  return options.in_place ? input.name : std::string();
}

// Remembers each answer, since a run has few extensions and folders.
class PlanChecks {
 public:
  PlanChecks(bool make_folders, bool engine_page)
      : make_folders_(make_folders), engine_page_(engine_page) {}

  std::string FormatRefusal(const std::string& output) {
    const std::string extension = LowerExtension(output);
    const auto known = formats_.find(extension);
    if (known != formats_.end()) return known->second;
    return formats_[extension] = WriteRefusal(output, engine_page_);
  }

  // Why the output's folder cannot take it: missing (and not to be made),
  // not a folder, or not writable.
  std::string FolderRefusal(const std::string& output) {
    const std::string folder = FolderOf(output);
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    std::string refusal;
    if (make_folders_ && !PrepareOutputFolder(folder, refusal)) return folders_[folder] = refusal;
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
      refusal = "cannot write " + output + ": " + std::strerror(errno);
    } else if (!S_ISDIR(status.st_mode)) {
      refusal = "cannot write " + output + ": " + folder + " is not a folder";
    } else if (access(folder.c_str(), W_OK | X_OK) != 0) {
      refusal = "cannot write " + output + ": " + std::strerror(errno);
    }
    return folders_[folder] = refusal;
  }

 private:
  bool make_folders_;
  bool engine_page_;
  std::map<std::string, std::string> formats_;
  std::map<std::string, std::string> folders_;
};

// True when the output is a file of its own, newer than the input.
bool IsUpToDate(const std::string& output, const std::string& source) {
  struct stat out {};
  struct stat in {};
  if (!ExistingFile(output, &out) || !ExistingFile(source, &in)) return false;
  if (out.st_dev == in.st_dev && out.st_ino == in.st_ino) return false;
  return out.st_mtim.tv_sec > in.st_mtim.tv_sec ||
         (out.st_mtim.tv_sec == in.st_mtim.tv_sec && out.st_mtim.tv_nsec > in.st_mtim.tv_nsec);
}

}  // namespace

// The kit's own writers are the only list of what it can write, so it is
// asked about a one-pixel page under the name: a 1-bit one for the engine's
// pages, a colour one for scans. A PDF is written only as a PDF's own pages
// turned, which the write itself checks.
std::string WriteRefusal(const std::string& output, bool engine_page) {
  const std::string extension = LowerExtension(output);
  if (extension.empty()) return output + " has no extension to give its format";
  if (!engine_page && FormatOfName(output) == static_cast<uint32_t>(imaging::ImageFormat::kPdf)) {
    return {};
  }
  // A scan may be 1-bit or colour: a name that takes either is accepted, and
  // a page the format cannot hold fails when it is written.
  CxImage probe;
  if (probe.Create(1, 1, 1) && probe.CanSave(output)) return {};
  if (!engine_page && probe.Create(1, 1, 24) && probe.CanSave(output)) return {};
  return "cannot write " + std::string(engine_page ? "the engine's pages" : "pages") + " as " +
         extension + " files: " + probe.GetLastError();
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

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                      int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
}

bool IsSameFile(const std::string& path, const FileIdentity& identity) {
  return IdentityOf(path) == identity;
}

std::vector<PlannedFile> PlanOutputs(const Options& options, const std::vector<InputFile>& inputs) {
  std::map<FileKey, size_t> input_keys;
  std::vector<std::optional<FileIdentity>> identities(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i].refusal.empty()) continue;
    identities[i] = IdentityOf(inputs[i].source);
    if (identities[i])
      input_keys.emplace(FileKey{identities[i]->device, identities[i]->inode, {}}, i);
  }
  const fs::path common = options.output_dir.empty() ? fs::path() : CommonFolder(inputs);
  const bool to_stdout = options.output == STANDARD_STREAM;
  std::map<FileKey, size_t> output_keys;
  PlanChecks checks(!options.output_dir.empty(), options.engine_page);
  std::vector<PlannedFile> plan;
  plan.reserve(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const InputFile& input = inputs[i];
    PlannedFile& file = plan.emplace_back(
        PlannedFile{input.name, input.source, {}, options.format, input.refusal, false, {}});
    if (!file.refusal.empty()) continue;
    if (!identities[i]) {
      file.refusal = "cannot open: it is gone";
      continue;
    }
    file.identity = *identities[i];
    file.output = OutputName(options, input, common);
    if (file.output.empty() || to_stdout) continue;
    file.refusal = checks.FormatRefusal(file.output);
    if (file.refusal.empty()) file.refusal = checks.FolderRefusal(file.output);
    const std::optional<FileKey> key = OutputKey(file.output);
    if (!file.refusal.empty() || !key) continue;
    if (const auto earlier = output_keys.find(*key); earlier != output_keys.end()) {
      file.refusal =
          "its output " + file.output + " is also the output of " + inputs[earlier->second].name;
    } else if (const auto named = input_keys.find(*key); named != input_keys.end()) {
      if (named->second != i) {
        file.refusal = "its output " + file.output + " is the input " + inputs[named->second].name;
      } else if (!options.in_place) {
        file.refusal = "its output would replace the input (use --in-place to allow that)";
      }
    }
    if (!file.refusal.empty()) continue;
    output_keys.emplace(*key, i);
    file.skipped = options.skip_existing && IsUpToDate(file.output, file.source);
  }
  return plan;
}

uint32_t FormatOfName(const std::string& path) {
  const std::string extension = LowerExtension(path);
  // The kit reads .pbm files by their contents and writes them as portable
  // anymaps; its table of extensions leaves the name out.
  if (extension == ".pbm") return static_cast<uint32_t>(imaging::ImageFormat::kPnm);
  return extension.empty() ? 0 : imaging::FormatCodeForExtension(extension.substr(1));
}

bool IsTiffName(const std::string& path) {
  return FormatOfName(path) == static_cast<uint32_t>(imaging::ImageFormat::kTiff);
}

}  // namespace orvalo::cli
