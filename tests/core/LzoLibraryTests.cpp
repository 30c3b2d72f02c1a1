// The server attribute file is LZO1X-1 compressed; this checks that the library the
// project builds for itself links and round-trips on this target.

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <string>
#include <vector>

namespace {

TEST(LzoLibrary, CompressesAndDecompressesExactly) {
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::string input;
    for (int i = 0; i < 65536; ++i) input.push_back(static_cast<char>(i % 7 == 0 ? i : 0));
    std::vector<unsigned char> packed(input.size() + input.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = packed.size();
    ASSERT_EQ(lzo1x_1_compress(reinterpret_cast<const unsigned char*>(input.data()), input.size(), packed.data(),
                               &packedSize, work.data()),
              LZO_E_OK);
    EXPECT_LT(packedSize, input.size());

    std::string output(input.size(), '\0');
    lzo_uint outputSize = output.size();
    ASSERT_EQ(lzo1x_decompress_safe(packed.data(), packedSize, reinterpret_cast<unsigned char*>(output.data()),
                                    &outputSize, nullptr),
              LZO_E_OK);
    EXPECT_EQ(outputSize, input.size());
    EXPECT_EQ(output, input);
}

}  // namespace
