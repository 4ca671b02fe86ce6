#include "encode/jpeg_encoder.h"

#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <string>

#include <jpeglib.h>

namespace kel {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: throwing carries
// libjpeg's message to the caller, and Compressor's destructor releases libjpeg's memory.
[[noreturn]] void throwJpegError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    throw JpegError(text);
}

void dropMessage(j_common_ptr /*info*/) {}

// The compressed bytes grow in a vector: libjpeg fills the free tail, and each time it is full
// the vector gains another chunk. Reserving an estimate first avoids copies for usual pictures.
struct VectorDestination {
    static constexpr std::size_t Chunk = std::size_t{64} * 1024;

    jpeg_destination_mgr manager{};
    std::vector<std::uint8_t>* out = nullptr;

    void exposeTail(std::size_t used)
    {
        out->resize(used + Chunk);
        manager.next_output_byte = out->data() + used;
        manager.free_in_buffer = Chunk;
    }

    static VectorDestination& of(j_compress_ptr info) { return *reinterpret_cast<VectorDestination*>(info->dest); }

    static void init(j_compress_ptr info) { of(info).exposeTail(0); }

    static boolean empty(j_compress_ptr info)
    {
        // libjpeg wants the whole buffer flushed here: everything exposed is now used.
        auto& self = of(info);
        self.exposeTail(self.out->size());
        return TRUE;
    }

    static void term(j_compress_ptr info)
    {
        auto& self = of(info);
        self.out->resize(self.out->size() - self.manager.free_in_buffer);
    }
};

// Owns the compress object for exactly as long as it exists.
class Compressor {
public:
    Compressor()
    {
        info_.err = jpeg_std_error(&errors_);
        errors_.error_exit = throwJpegError;
        errors_.output_message = dropMessage;
        jpeg_create_compress(&info_);
    }
    ~Compressor() { jpeg_destroy_compress(&info_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct* operator->() noexcept { return &info_; }
    jpeg_compress_struct* get() noexcept { return &info_; }

private:
    jpeg_error_mgr errors_{};
    jpeg_compress_struct info_{};
};

} // namespace

std::vector<std::uint8_t> encodeJpeg(const CaptureBitmap& picture)
{
    std::vector<std::uint8_t> out;
    // About 3 bits a pixel covers most screens at this quality without a reallocation.
    out.reserve(static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 3 / 8 +
                VectorDestination::Chunk);

    Compressor jpeg;
    VectorDestination destination;
    destination.out = &out;
    destination.manager.init_destination = VectorDestination::init;
    destination.manager.empty_output_buffer = VectorDestination::empty;
    destination.manager.term_destination = VectorDestination::term;
    static_assert(offsetof(VectorDestination, manager) == 0);
    jpeg->dest = &destination.manager;

    jpeg->image_width = static_cast<JDIMENSION>(picture.width());
    jpeg->image_height = static_cast<JDIMENSION>(picture.height());
    jpeg->input_components = CaptureBitmap::BytesPerPixel;
    // The capture's own byte order: libjpeg converts from blue-green-red itself, so the rows are
    // handed over as they are.
    jpeg->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(jpeg.get());
    jpeg_set_quality(jpeg.get(), CaptureJpegQuality, TRUE);
    jpeg_start_compress(jpeg.get(), TRUE);

    std::vector<JSAMPROW> rows(static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<JSAMPROW>(picture.row(y).data()); // libjpeg only reads them
    while (jpeg->next_scanline < jpeg->image_height)
        jpeg_write_scanlines(jpeg.get(), rows.data() + jpeg->next_scanline, jpeg->image_height - jpeg->next_scanline);
    jpeg_finish_compress(jpeg.get());
    return out;
}

} // namespace kel
