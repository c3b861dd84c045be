/*
 * Encodes a mono buffer with libvorbis and writes the resulting Ogg pages to a binary file. The
 * data passes through three stages: samples in chunks to the analyser, blocks to packets, packets
 * to pages. One flag, ok, turns false at the first failed write and stops the loops, after which
 * the encoder objects are still cleared before the result is returned.
 */
#include "OggFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace synth {

namespace {

bool WritePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    return static_cast<bool>(out);
}

} // namespace

bool OggFile::Write(const std::string& path, const SampleBuffer& buffer, float quality)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, buffer.sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "vorlo-synth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x566f726c); // fixed serial: reproducible files

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    // Flushing instead of calling pageout forces the headers onto pages of their own, since Vorbis
    // requires audio to begin on a fresh page.
    while (ok && ogg_stream_flush(&stream, &page) != 0) {
        ok = WritePage(out, page);
    }

    constexpr int chunk = 4096;
    std::size_t at = 0;
    bool ended = false;
    while (ok && !ended) {
        // Reaches 0 once the samples are used up, or at once for an empty buffer; that pass
        // signals the end and drains the encoder.
        const int count = static_cast<int>(std::min<std::size_t>(chunk, buffer.samples.size() - at));
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        } else {
            float** channels = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                channels[0][i] = std::clamp(buffer.samples[at + static_cast<std::size_t>(i)], -1.0f, 1.0f);
            }
            vorbis_analysis_wrote(&dsp, count);
            at += static_cast<std::size_t>(count);
        }
        // One chunk may yield no block or several, hence a loop at each stage.
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ok && ogg_stream_pageout(&stream, &page) != 0) {
                    ok = WritePage(out, page);
                    if (ogg_page_eos(&page)) {
                        ended = true;
                    }
                }
            }
        }
        if (count == 0) {
            ended = true;
        }
    }
    while (ok && ogg_stream_flush(&stream, &page) != 0) {
        ok = WritePage(out, page);
    }
    // Cleared in the reverse order of set-up; info comes last because the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

} // namespace synth
