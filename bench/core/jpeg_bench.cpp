// The capture's JPEG encoder beside the reference encoding of the same pixels: libjpeg with its
// defaults and quality 80, RGB rows written one by one into jpeg_mem_dest, exactly as the
// reference program ref_jpeg.c does it (run.sh also times that program itself).

#include "scene.h"

#include "bitmap/bgrx_copy.h"
#include "encode/jpeg_encoder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace kel::bench {
namespace {

// Builds the capture once, outside the timing loop, so that only encoding is timed; the scene's
// rows are tightly packed BGRX, four bytes per pixel.
CaptureBitmap captureOf(const Scene& s)
{
    CaptureBitmap picture(s.width, s.height);
    copyBgrx({s.bgrx.data(), s.width, s.height, static_cast<std::size_t>(s.width) * 4}, picture, 0, 0,
             PixelCopy::Plain);
    return picture;
}

void EncodeJpeg(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    // The width follows a 16:9 screen: 1080 gives 1920, 2160 gives 3840.
    const CaptureBitmap picture = captureOf(scene(height * 16 / 9, height));
    for (auto _ : state) {
        const std::vector<std::uint8_t> jpeg = encodeJpeg(picture);
        benchmark::DoNotOptimize(jpeg.data());
    }
}

void ReferenceEncode(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const Scene& s = scene(height * 16 / 9, height);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(s.width) * s.height * 3);
    // The BGRX to RGB conversion happens once, before the loop; each pixel reads four bytes and
    // writes three, drops the X byte and swaps blue and red.
    for (std::size_t i = 0, o = 0; o < rgb.size(); i += 4, o += 3) {
        rgb[o] = s.bgrx[i + 2];
        rgb[o + 1] = s.bgrx[i + 1];
        rgb[o + 2] = s.bgrx[i];
    }
    for (auto _ : state) {
        // The whole libjpeg setup and teardown sits inside every round, so each round pays for
        // creating the compressor.
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        unsigned long length = 0;
        // With a null buffer and zero length, libjpeg allocates the output itself with malloc, so
        // it is released with free after each round.
        jpeg_mem_dest(&cinfo, &out, &length);
        cinfo.image_width = static_cast<JDIMENSION>(s.width);
        cinfo.image_height = static_cast<JDIMENSION>(s.height);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // jpeg_set_defaults reads in_color_space, so the colour space must be set before this
        // call.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 80, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            // Rows are width*3 bytes apart; row 2 of a 1920-wide scene starts at byte 11520.
            JSAMPROW row = rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * s.width * 3;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
}

BENCHMARK(EncodeJpeg)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReferenceEncode)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kel::bench
