// The FFmpeg side of VideoDecoder, built as its own module (libvorlo-video) and loaded on the first video.
#include "engine/VideoCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <mutex>
#include <string>

namespace {

// Decodes the video stream of one local clip on the calling thread and hands its pictures to the
// caller as RGBA through the sink's callbacks. Packets read from the container go to the decoder,
// and the drain step empties it after each packet and once more after the closing flush. The sink
// is asked whether to stop between packets and during FFmpeg's blocking reads. Exits run through
// one cleanup, which returns the number of frames published.
std::once_flag quietOnce;

// FFmpeg polls this during blocking input; a nonzero answer aborts the call, so a stop request
// also ends a slow open or probe. The sink must outlive the format context.
int Interrupt(void* opaque) {
    const auto* sink = static_cast<const VorloVideoSink*>(opaque);
    return sink->stopping(sink->owner) ? 1 : 0;
}

// Widening to 64 bits before multiplying keeps the product from overflowing int. Checked on the
// header's size and again on every decoded frame, since a stream can change size midway.
bool AcceptedSize(int width, int height) {
    return width > 0 && height > 0 && width <= vorloVideoMaxSourceSide && height <= vorloVideoMaxSourceSide &&
           static_cast<int64_t>(width) * height <= vorloVideoMaxSourcePixels;
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int64_t VorloDecodeVideo(const char* path, const VorloVideoSink* sink) {
    // FFmpeg's own messages would go to stderr; failures are reported through the sink instead.
    std::call_once(quietOnce, [] { av_log_set_level(AV_LOG_QUIET); });
    auto stopping = [&] { return sink->stopping(sink->owner); };
    AVFormatContext* format = avformat_alloc_context();
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    int64_t startTime = 0;
    AVRational timeBase{1, 1};
    int64_t decoded = 0;

    // The pointers start null and these calls accept null, so this works from whichever stage was
    // reached.
    auto cleanup = [&] {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);  // frees an unopened context too
        return decoded;
    };
    // Stays silent when stopping, because an interrupted read comes back as an ordinary error.
    auto fail = [&](std::string reason) {
        if (!stopping()) sink->fail(sink->owner, reason.c_str());
        return cleanup();
    };

    if (!format) return fail("out of memory");
    format->interrupt_callback.callback = Interrupt;
    format->interrupt_callback.opaque = const_cast<VorloVideoSink*>(sink);
    // Local MP4/QuickTime files only: no network protocol, no playlist or concatenation format that would
    // open further files or addresses named inside the file, no other demuxer's parser.
    format->format_whitelist = av_strdup("mov,mp4,m4a,3gp,3g2,mj2");
    // The context frees both lists itself, so they must be av_strdup copies, not literals.
    format->protocol_whitelist = av_strdup("file");
    if (!format->format_whitelist || !format->protocol_whitelist) return fail("out of memory");
    AVDictionary* openOptions = nullptr;
    av_dict_set(&openOptions, "protocol_whitelist", "file", 0);
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    // On failure this frees the context and nulls the pointer, leaving cleanup nothing to free
    // twice.
    const int opened = avformat_open_input(&format, path, mp4, &openOptions);
    av_dict_free(&openOptions);
    if (opened < 0) return fail("cannot open: " + ErrorText(opened));
    if (int r = avformat_find_stream_info(format, nullptr); r < 0) return fail("no stream information: " + ErrorText(r));
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return fail("no video stream");
    AVStream* video = format->streams[stream];
    if (!AcceptedSize(video->codecpar->width, video->codecpar->height)) {
        return fail("the clip is " + std::to_string(video->codecpar->width) + "x" +
                    std::to_string(video->codecpar->height) + ", larger than a promotion clip may be");
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, video->codecpar) < 0) return fail("unsupported codec parameters");
    codec->thread_count = 1;
    codec->max_pixels = vorloVideoMaxSourcePixels;  // a stream that grows past its header's size stops there
    if (int r = avcodec_open2(codec, decoder, nullptr); r < 0) return fail("cannot open the decoder: " + ErrorText(r));
    timeBase = video->time_base;
    startTime = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
    const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    // Used when the stream states no usable rate; otherwise the rate is inverted, so 25/1 gives
    // 0.04 s.
    double oneFrame = 0.04;
    if (rate.num > 0 && rate.den > 0) oneFrame = av_q2d(av_inv_q(rate));
    sink->setFrameSeconds(sink->owner, oneFrame);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) return fail("out of memory");

    // Converts and queues every frame the decoder has ready; false when stopping.
    auto drain = [&]() -> bool {
        // One packet may yield no frame or several, so receive until the decoder asks for more
        // input.
        while (true) {
            int r = avcodec_receive_frame(codec, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return true;  // a damaged frame is skipped
            const int w = frame->width, h = frame->height;
            if (!AcceptedSize(w, h)) {
                av_frame_unref(frame);
                continue;
            }
            // Each side is capped separately and never enlarged; a limit of zero or less means no
            // cap.
            const int outW = sink->maxWidth > 0 && sink->maxWidth < w ? sink->maxWidth : w;
            const int outH = sink->maxHeight > 0 && sink->maxHeight < h ? sink->maxHeight : h;
            // Reuses the scaler while sizes and format stay the same, and replaces it when they
            // change.
            scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), outW, outH,
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t* pixels = scaler ? sink->frameBuffer(sink->owner, outW, outH) : nullptr;
            // The frame is dropped uncounted; reading goes on unless a stop was requested.
            if (!pixels) {
                av_frame_unref(frame);
                return !stopping();
            }
            uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
            // Rows are packed at four bytes a pixel, so the sink's buffer must hold outW * outH *
            // 4 bytes.
            int strides[4] = {outW * 4, 0, 0, 0};
            sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
            const int64_t ts = frame->best_effort_timestamp;
            // Times count from the stream's start: with a 1/1000 time base and start 200,
            // timestamp 700 gives 0.5 s. Without a timestamp, the frame's index times its duration
            // stands in.
            double seconds = ts != AV_NOPTS_VALUE ? static_cast<double>(ts - startTime) * av_q2d(timeBase)
                                                  : static_cast<double>(decoded) * oneFrame;
            if (seconds < 0.0) seconds = 0.0;
            ++decoded;
            av_frame_unref(frame);
            sink->publish(sink->owner, seconds);
        }
    };

    while (!stopping()) {
        int r = av_read_frame(format, packet);
        if (r < 0) break;  // end of file (or unreadable rest: what was decoded plays)
        if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (!drain()) break;
    }
    if (!stopping()) {
        // A null packet starts the flush, releasing frames the decoder held back for reordering.
        avcodec_send_packet(codec, nullptr);
        drain();
    }
    if (!stopping() && decoded == 0) return fail("no decodable video frame");
    return cleanup();
}
