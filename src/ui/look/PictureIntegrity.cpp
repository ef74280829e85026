#include "ui/look/PictureIntegrity.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace
{
    // Far beyond any background picture; refusing it keeps the check from exhausting memory.
    constexpr juce::uint64 maxPixelBytes = (juce::uint64) 1 << 28;

    /** libjpeg's error manager, extended by the jump that takes an error back to the check.
        JUCE's reader returns from the error exit instead, and libjpeg then runs on with broken
        state; the jump is libjpeg's documented way out. */
    struct JpegErrorTrap
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        bool ranOutOfData;
    };

    JpegErrorTrap& getTrap (j_common_ptr info) noexcept { return *reinterpret_cast<JpegErrorTrap*> (info->err); }

    [[noreturn]] void leaveOnError (j_common_ptr info) { std::longjmp (getTrap (info).jump, 1); }

    // Warnings stay quiet; a file cut short is remembered, since JUCE's reader then finishes a
    // decompression that never reached its last line.
    void noteWarning (j_common_ptr info, int level)
    {
        if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
            getTrap (info).ranOutOfData = true;
    }

    void staySilent (j_common_ptr) {}

    /** The decode itself. No object with a destructor lives in this frame, so the jump out of
        libjpeg skips nothing. */
    bool decodesCleanly (jpeg_decompress_struct& info, JpegErrorTrap& trap, const juce::MemoryBlock& data)
    {
        if (setjmp (trap.jump) != 0)
            return false;

        jpeg_create_decompress (&info);
        jpeg_mem_src (&info, static_cast<const unsigned char*> (data.getData()), (unsigned long) data.getSize());

        if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
            return false;

        info.out_color_space = JCS_RGB;   // as JUCE's reader asks for it
        jpeg_calc_output_dimensions (&info);

        if ((juce::uint64) info.output_width * info.output_height * 4 > maxPixelBytes)
            return false;

        if (! jpeg_start_decompress (&info))
            return false;

        auto rows = (*info.mem->alloc_sarray) (reinterpret_cast<j_common_ptr> (&info), JPOOL_IMAGE,
                                               info.output_width * (JDIMENSION) info.output_components, 1);

        while (info.output_scanline < info.output_height && ! trap.ranOutOfData)
            if (jpeg_read_scanlines (&info, rows, 1) != 1)
                return false;

        if (trap.ranOutOfData)
            return false;

        return jpeg_finish_decompress (&info) && ! trap.ranOutOfData;
    }
}

bool PictureIntegrity::hasJpegSignature (const juce::MemoryBlock& data) noexcept
{
    return data.getSize() >= 2 && (juce::uint8) data[0] == 0xff && (juce::uint8) data[1] == 0xd8;
}

bool PictureIntegrity::isIntactJpeg (const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return false;

    jpeg_decompress_struct info {};
    JpegErrorTrap trap {};
    info.err = jpeg_std_error (&trap.manager);
    trap.manager.error_exit = leaveOnError;
    trap.manager.emit_message = noteWarning;
    trap.manager.output_message = staySilent;

    const bool intact = decodesCleanly (info, trap, data);
    jpeg_destroy_decompress (&info);
    return intact;
}
