#include "rules/RuleFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::string limitText()
{
    return std::to_string(ruleFileByteLimit / (1024u * 1024u)) + " MiB";
}

// Why a path that is not a regular file is not read.
std::string notRegularReason(const std::filesystem::file_status& status)
{
    using std::filesystem::file_type;
    switch (status.type()) {
    case file_type::directory: return "it is a directory";
    case file_type::character:
    case file_type::block: return "it is a device, not a regular file";
    case file_type::fifo: return "it is a FIFO, not a regular file";
    case file_type::socket: return "it is a socket, not a regular file";
    default: return "it is not a regular file";
    }
}

} // namespace

bool readTextFile(const std::string& fileName, std::string& text, std::string& message)
{
    namespace fs = std::filesystem;
    const std::string prefix = "cannot read " + fileName + ": ";

    // The kind of file is asked before it is opened: opening a FIFO waits
    // for a writer, and a device such as /dev/zero never ends.
    std::error_code error;
    const fs::file_status status = fs::status(fileName, error);
    if (status.type() == fs::file_type::not_found) {
        message = prefix + "no such file";
        return false;
    }
    if (error) {
        message = prefix + error.message();
        return false;
    }
    if (!fs::is_regular_file(status)) {
        message = prefix + notRegularReason(status);
        return false;
    }
    const std::uintmax_t size = fs::file_size(fileName, error);
    if (error) {
        message = prefix + error.message();
        return false;
    }
    if (size > ruleFileByteLimit) {
        message = prefix + "it holds " + std::to_string(size) + " bytes, more than the " + limitText() +
                 " a rule file may hold";
        return false;
    }

    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        message = prefix + "it cannot be opened";
        return false;
    }
    // Read in pieces and stop one piece past the limit: a file that grew
    // since its size was asked is refused instead of being read on.
    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    char piece[64 * 1024];
    while (file && content.size() <= ruleFileByteLimit) {
        file.read(piece, sizeof piece);
        content.append(piece, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        message = prefix + "reading failed";
        return false;
    }
    if (content.size() > ruleFileByteLimit) {
        message = prefix + "it grew past the " + limitText() + " a rule file may hold while it was read";
        return false;
    }
    while (!content.empty() && content.back() == '\n')
        content.pop_back();
    text = std::move(content);
    return true;
}

bool readTextFile(const std::string& fileName, std::string& text)
{
    std::string reason;
    return readTextFile(fileName, text, reason);
}
