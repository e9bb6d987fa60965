// What the test programs share: a scratch folder, whole files, running our programs, the
// system's Arial and the questionnaire as a first save sees it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/Compressor.h"
#include "report/FontMetrics.h"
#include "report/ReportData.h"

namespace vvgron::testing_support {

// A new folder under the system's temporary folder, removed with all it holds when the
// object goes. Throws std::runtime_error when the folder cannot be made.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// The file's bytes as they are; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Single quotes for the shell, with the quotes inside escaped.
std::string ShellQuoted(std::string_view text);

// Where the build put our program `name`: in $VVGRON_BIN_DIR, else in build/bin.
std::string ProgramPath(std::string_view name);

struct RunResult {
    int status = -1;  // the exit status; -1 when the program ended by a signal
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a shell command line with its standard output and error captured. The line may
// redirect standard input; it must not redirect the outputs.
RunResult RunCommand(const std::string& commandLine);

// Runs our program `name` with `arguments` (shell syntax) as RunCommand does.
RunResult RunProgram(std::string_view name, const std::string& arguments);

// The faces that stand for Arial, loaded once per test program (in the browser edition's
// tests, web/core-tests, the compiled font table). Throws std::runtime_error
// with the loader's message when there are none.
std::shared_ptr<const FontMetrics> ArialMetrics();

// The build's stream compressor, one per thread: the desktop's libdeflate encoder
// (system/FlateEncoder.h), which the browser edition's tests compile too.
pdf::Compressor& StreamCompressor();

// The report data of a questionnaire saved as it stands after the first show, with the
// organisation's fields left empty; `withdrawable` chooses the withdrawable execution first.
ReportData DefaultReportData(bool withdrawable = false);

}  // namespace vvgron::testing_support
