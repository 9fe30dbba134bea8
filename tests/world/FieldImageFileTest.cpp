#include "world/FieldImageFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A scratch folder per test, removed afterwards.
class FieldImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
            / ("field-image-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Whatever a refused read leaves behind must still be this.
        before.create(3, 2, sf::Color(255, 0, 0));
        before.setPixel(2, 1, sf::Color(0, 0, 255));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    void expectUnchanged(const sf::Image& picture) const
    {
        ASSERT_EQ(picture.getSize(), before.getSize());
        EXPECT_EQ(picture.getPixel(0, 0), before.getPixel(0, 0));
        EXPECT_EQ(picture.getPixel(2, 1), before.getPixel(2, 1));
    }

    std::filesystem::path folder;
    sf::Image before;
};

std::string bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The signature and an IHDR chunk announcing the given size, 8-bit grey,
// and nothing else: a file that costs nothing to make and could only be
// decoded by allocating what it announces.
std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string fields = bigEndian(width) + bigEndian(height) + std::string("\x08\x00\x00\x00\x00", 5);
    return signature + bigEndian(13) + "IHDR" + fields + bigEndian(0);
}

} // namespace

TEST_F(FieldImageFiles, HugePictureIsRefusedFromItsHeaderBeforeDecoding)
{
    const std::string huge = write("huge.png", pngHeader(16000, 16000));
    sf::Image picture = before;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FieldImageFile::read(huge, picture, error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(error.find("16000 x 16000"), std::string::npos) << error;
    EXPECT_NE(error.find("4096 x 4096"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    expectUnchanged(picture);
}

TEST_F(FieldImageFiles, EachSideIsLimitedOnItsOwn)
{
    // At the limit the size check passes and the missing pixel data is
    // what fails; one pixel more on either side is refused for its size.
    const struct {
        std::uint32_t width, height;
        const char* reason;
    } cases[] = {
        {4096, 4096, "cannot be decoded"},
        {4097, 1, "4097 x 1"},
        {1, 4097, "1 x 4097"},
        {0xffffffffu, 2, "4294967295 x 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        sf::Image picture = before;
        std::string error;
        EXPECT_FALSE(FieldImageFile::read(write("side.png", pngHeader(c.width, c.height)), picture, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        expectUnchanged(picture);
    }
}

TEST_F(FieldImageFiles, WhatIsNotAPngFileIsRefusedWithItsReason)
{
    std::filesystem::create_directories(path("folder.png"));
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0600), 0);
    sf::Image bitmap;
    bitmap.create(2, 2, sf::Color::Green);
    ASSERT_TRUE(bitmap.saveToFile(path("bitmap.bmp")));
    // Larger than any field picture can be, without writing its bytes.
    std::filesystem::resize_file(write("sparse.png", pngHeader(4, 4)), FieldImageFile::maxFileBytes + 1);

    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {path("folder.png"), "directory"},
        // A reader that opened the pipe would wait here for a writer.
        {path("pipe.png"), "pipe"},
        {"/dev/zero", "device"},
        {path("missing.png"), "No such file"},
        {write("text.png", "plain text"), "not a PNG file"},
        {write("empty.png", ""), "not a PNG file"},
        {path("bitmap.bmp"), "not a PNG file"},
        {write("cut.png", pngHeader(4, 4).substr(0, 18)), "damaged"},
        {write("zero.png", pngHeader(0, 7)), "empty picture"},
        {path("sparse.png"), "more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        sf::Image picture = before;
        std::string error;
        EXPECT_FALSE(FieldImageFile::read(c.file, picture, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        expectUnchanged(picture);
    }
}

TEST_F(FieldImageFiles, GoodPictureIsReadWithEveryPixel)
{
    sf::Image saved;
    saved.create(5, 3, sf::Color::White);
    saved.setPixel(0, 0, sf::Color(255, 0, 0));
    saved.setPixel(4, 2, sf::Color(1, 0, 0)); // a marker pixel passes as it is
    saved.setPixel(2, 1, sf::Color(255, 0, 0, 128));
    ASSERT_TRUE(saved.saveToFile(path("field.png")));

    sf::Image picture = before;
    std::string error;
    ASSERT_TRUE(FieldImageFile::read(path("field.png"), picture, error)) << error;
    ASSERT_EQ(picture.getSize(), sf::Vector2u(5, 3));
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 5; ++x)
            EXPECT_EQ(picture.getPixel(x, y), saved.getPixel(x, y)) << x << ", " << y;
}
