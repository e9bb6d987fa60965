/*
 * Gives the tests scratch folders, whole-file reads, captured program runs and shared font and
 * compression objects. A program run quotes the program's path, passes through the shell with both
 * outputs sent to files in a scratch folder, and reads them back before that folder is removed.
 */
#include "tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "system/FlateEncoder.h"
#include "system/SystemFonts.h"

namespace vvgron::testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vvgron-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string ShellQuoted(std::string_view text) {
    std::string out = "'";
    // An apostrophe closes the quotes, adds an escaped one and opens them again: it's becomes
    // 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ProgramPath(std::string_view name) {
    const char* bin = std::getenv("VVGRON_BIN_DIR");
    return std::string(bin ? bin : "build/bin") + "/" + std::string(name);
}

RunResult RunCommand(const std::string& commandLine) {
    const TempDir captured;
    const int raw = std::system((commandLine + " > " + ShellQuoted((captured / "out").string()) +
                                 " 2> " + ShellQuoted((captured / "err").string()))
                                    .c_str());
    RunResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(captured / "out");
    run.err = ReadFile(captured / "err");
    return run;
}

RunResult RunProgram(std::string_view name, const std::string& arguments) {
    return RunCommand(ShellQuoted(ProgramPath(name)) + " " + arguments);
}

std::shared_ptr<const FontMetrics> ArialMetrics() {
    // The static is initialised once even with several threads calling; if loading throws, it
    // stays uninitialised and the next call tries again.
    static const std::shared_ptr<const FontMetrics> metrics = [] {
        Result<std::shared_ptr<const FontMetrics>> loaded = LoadArialMetrics();
        if (!loaded)
            throw std::runtime_error(loaded.error().message);
        return loaded.value();
    }();
    return metrics;
}

pdf::Compressor& StreamCompressor() {
    // The reference is to the calling thread's own encoder and must not be used after that thread
    // ends.
    thread_local pdf::FlateEncoder compressor;
    return compressor;
}

}  // namespace vvgron::testing_support
