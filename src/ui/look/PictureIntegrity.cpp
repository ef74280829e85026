#include "ui/look/PictureIntegrity.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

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

//==============================================================================
namespace
{
    /** The ids that an element refers to: a <use>'s link, and every url(#id) in its attributes. */
    juce::StringArray getReferencedIds (const juce::XmlElement& element)
    {
        juce::StringArray ids;

        if (element.getTagNameWithoutNamespace() == "use")
        {
            const auto link = element.getStringAttribute ("xlink:href");
            if (link.startsWithChar ('#'))
                ids.add (link.substring (1));
        }

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto value = element.getAttributeValue (i);

            for (int start = value.indexOf ("url(#"); start >= 0; start = value.indexOf (start + 1, "url(#"))
                ids.add (value.substring (start + 5).upToFirstOccurrenceOf (")", false, false).trim());
        }

        ids.removeEmptyStrings();
        return ids;
    }
}

bool PictureIntegrity::hasCircularReference (const juce::XmlElement& svg)
{
    // Every element in document (depth-first) order, and the first holder of each id as the SVG
    // reader looks ids up: below the root, never a <defs>.
    std::vector<const juce::XmlElement*> elements;
    std::unordered_map<const juce::XmlElement*, int> indexOf;
    std::unordered_map<juce::String, int> holderOfId;

    for (std::vector<const juce::XmlElement*> stack { &svg }; ! stack.empty();)
    {
        const auto* e = stack.back();
        stack.pop_back();

        indexOf[e] = (int) elements.size();
        elements.push_back (e);

        const auto id = e->getStringAttribute ("id");
        if (e != &svg && id.isNotEmpty() && ! e->hasTagName ("defs"))
            holderOfId.emplace (id, indexOf[e]);

        const auto firstChild = stack.size();
        for (auto* child : e->getChildIterator())
            stack.push_back (child);
        std::reverse (stack.begin() + (long) firstChild, stack.end());
    }

    // Edges: an element leads to its children and to what it refers to.
    std::vector<std::vector<int>> edges (elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
    {
        for (auto* child : elements[i]->getChildIterator())
            edges[i].push_back (indexOf[child]);

        for (const auto& id : getReferencedIds (*elements[i]))
        {
            const auto holder = holderOfId.find (id);
            if (holder != holderOfId.end())
                edges[i].push_back (holder->second);
        }
    }

    // Depth-first search without recursion (documents may nest deeply): a loop is an edge back
    // to an element still on the path.
    enum : char { unseen, onPath, done };
    std::vector<char> state (elements.size(), unseen);

    for (size_t root = 0; root < elements.size(); ++root)
    {
        if (state[root] != unseen)
            continue;

        std::vector<std::pair<int, size_t>> path { { (int) root, 0 } };
        state[root] = onPath;

        while (! path.empty())
        {
            auto& [node, nextEdge] = path.back();

            if (nextEdge == edges[(size_t) node].size())
            {
                state[(size_t) node] = done;
                path.pop_back();
                continue;
            }

            const int target = edges[(size_t) node][nextEdge++];

            if (state[(size_t) target] == onPath)
                return true;

            if (state[(size_t) target] == unseen)
            {
                state[(size_t) target] = onPath;
                path.push_back ({ target, 0 });
            }
        }
    }

    return false;
}
