#pragma once

#include <cstdint>
#include <string>

// The largest rule file that is read. Real models are a few kilobytes (the
// largest example is under 2 KB); the limit only stops a wrong path (a disk
// image, a log, /dev/zero) from being read whole into memory.
constexpr std::uintmax_t ruleFileByteLimit = 4u * 1024u * 1024u;

// Reads a rule file the way the program loads one: its lines joined with
// "\n", trailing line breaks removed. Only regular files up to
// ruleFileByteLimit bytes are read; directories, devices, FIFOs and sockets
// are refused before they are opened, so that reading never blocks or runs
// on without end. False, with the text untouched and a one-line message
// (naming the file, without a line break), when the file is not read.
[[nodiscard]] bool readTextFile(const std::string& fileName, std::string& text, std::string& message);

// The same, for callers that have no use for the message.
[[nodiscard]] bool readTextFile(const std::string& fileName, std::string& text);
