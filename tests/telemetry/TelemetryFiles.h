#pragma once
// Small clip files for the telemetry tests: bytes placed at chosen offsets, written to a
// temporary folder.
#include "make_sample_card/TelemetryWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace rovana::testing {

using sample::Bytes;

inline Bytes TagBytes(const char *tag)
{
    return Bytes(tag, tag + 4);
}

// A file image: filler bytes with chosen byte runs at chosen offsets.
class FileImage
{
public:
    explicit FileImage(size_t size = 0, uint8_t filler = 'x') : bytes_(size, filler) {}

    FileImage &put(size_t offset, const Bytes &data)
    {
        if (bytes_.size() < offset + data.size())
            bytes_.resize(offset + data.size(), 'x');
        std::copy(data.begin(), data.end(), bytes_.begin() + long(offset));
        return *this;
    }
    FileImage &put(size_t offset, const char *text)
    {
        return put(offset, Bytes(text, text + std::char_traits<char>::length(text)));
    }
    FileImage &append(const Bytes &data) { return put(bytes_.size(), data); }
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A file in the test's temporary folder, removed with the object.
class TempFile
{
public:
    explicit TempFile(const Bytes &bytes)
    {
        static int counter = 0;
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("telemetry_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace rovana::testing
