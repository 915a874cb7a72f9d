// The inputs of the command-line tests and the fixture that gives each test
// its own copy of them in a folder of its own, where orvalo runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

namespace orvalo::cli_testing {

// The inputs every test may use, made once: a real page lying on its side
// (text running bottom to top), the same page upright, the sideways page as
// an 8-bit grey PNG (300 by 150 dpi), and a TIFF file holding all three as pages.
class Inputs {
 public:
  static const Inputs& Get() {
    static const Inputs inputs;
    return inputs;
  }
  std::filesystem::path folder() const { return folder_.Path(""); }

 private:
  Inputs() {
    std::filesystem::copy_file(SourcePath("samples/lucasta-sideways.tif"),
                               folder_.Path("sideways.tif"));
    std::filesystem::copy_file(SourcePath("tests/data/pages/lept_lucasta.tif"),
                               folder_.Path("upright.tif"));
    const CxImage sideways = LoadPage(folder_.Path("sideways.tif"));
    CxImage grey = GreyCopy(sideways);
    grey.SetYDPI(150);  // unequal, to show which way it goes when turned
    EXPECT_TRUE(grey.Save(folder_.Path("grey-sideways.png"))) << grey.GetLastError();
    const CxImage upright = LoadPage(folder_.Path("upright.tif"));
    std::string error;
    EXPECT_TRUE(
        CxImage::SaveTiffPages(folder_.Path("multi.tif"), {&sideways, &upright, &grey}, error))
        << error;
  }
  TempFolder folder_;
};

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(Inputs::Get().folder())) {
      std::filesystem::copy_file(entry.path(), folder_.Path(entry.path().filename().string()));
    }
  }
  ToolRun Run(const std::vector<std::string>& arguments) const {
    return RunTool(arguments, folder_.Path(""));
  }
  std::filesystem::path operator/(const std::string& name) const { return folder_.Path(name); }

  TempFolder folder_;
};

}  // namespace orvalo::cli_testing
