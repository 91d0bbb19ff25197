/*
 * Screens audio files around the moment a format reader opens them. openWithoutMetadata looks at
 * the first four bytes: in a WAV or AIFF container it walks the chunks and gives the reader a
 * SplicedStream of the parts worth keeping, while other files pass through whole. isDecodableOgg
 * comes later, once a reader has turned out to be for Ogg Vorbis, and opens the file again by its
 * path instead of sharing the reader's stream.
 */
#include "AudioFileScreening.h"

#include <optional>
#include <span>

#if VIMBO_SYSTEM_CODECS
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#endif

namespace vimbo
{
namespace
{
using ByteRange = juce::Range<juce::int64>;

constexpr int fileHeaderBytes = 12, chunkHeaderBytes = 8;
// An empty chunk moves the walk on by only 8 bytes, so a big file full of them would otherwise
// take very long.
constexpr int maxChunks = 10000;

/** Some ranges of a stream, joined end to end. */
class SplicedStream final : public juce::InputStream
{
public:
    SplicedStream (std::unique_ptr<juce::InputStream> whole, std::vector<ByteRange> ranges)
        : source (std::move (whole)),
          pieces (std::move (ranges))
    {
        for (const auto& piece : pieces)
            length += piece.getLength();
    }

    juce::int64 getTotalLength() override { return length; }
    juce::int64 getPosition() override { return position; }
    bool isExhausted() override { return position == length; }

    bool setPosition (juce::int64 newPosition) override
    {
        // A seek beyond either end stops at that end and still reports success.
        position = juce::jlimit<juce::int64> (0, length, newPosition);
        return true;
    }

    int read (void* destination, int numBytes) override
    {
        auto numRead = 0;
        juce::int64 pieceStart = 0;

        for (const auto& piece : pieces)
        {
            // How far into this piece the next wanted byte lies. With pieces 0 to 12 and 100 to
            // 124, reading 8 bytes at position 10 takes bytes 10 and 11, then 100 to 105. After a
            // short read the offset is negative for the later pieces, so they are skipped and no
            // gap is closed up.
            const auto offset = position + numRead - pieceStart;
            pieceStart += piece.getLength();

            if (juce::isPositiveAndBelow (offset, piece.getLength())
                && source->setPosition (piece.getStart() + offset))
                numRead += source->read (
                    static_cast<char*> (destination) + numRead,
                    (int) std::min<juce::int64> (numBytes - numRead, piece.getLength() - offset));
        }

        position += numRead;
        return numRead;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<ByteRange> pieces;
    juce::int64 position = 0, length = 0;
};

std::string readID (juce::InputStream& in)
{
    // If the stream ends early the rest stays zero, which matches no ID that is looked for.
    std::string id (4, '\0');
    in.read (id.data(), 4);
    return id;
}

/** Reads the start of a "fmt " or "COMM" chunk. */
bool isConvertibleFormat (juce::InputStream& in, bool isAiff, juce::int64 chunkBytes)
{
    // A WAV has a two-byte codec tag before the channel count, passed over here unchecked. An AIFF
    // starts with the count.
    in.skipNextBytes (isAiff ? 0 : 2);
    const auto numChannels = isAiff ? in.readShortBigEndian() : in.readShort();
    // Over the sample rate, byte rate and block size of a WAV, or the frame count of an AIFF.
    in.skipNextBytes (isAiff ? 4 : 10);
    const auto bits = isAiff ? in.readShortBigEndian() : in.readShort();

    return chunkBytes >= (isAiff ? 18 : 16) && (numChannels == 1 || numChannels == 2)
        && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

/** Where the file's header, format and samples lie. Empty if one is missing or of no use. */
std::vector<ByteRange> findAudioChunks (juce::InputStream& in, const std::string& container)
{
    const auto isAiff = container == "FORM";
    const ByteRange wholeFile (0, in.getTotalLength());

    std::vector<ByteRange> pieces { { 0, fileHeaderBytes } };
    std::optional<juce::int64> longDataBytes;
    auto hasFormat = false, hasSamples = false;
    juce::int64 start = fileHeaderBytes;

    for (int i = 0; i < maxChunks && start + chunkHeaderBytes <= wholeFile.getEnd(); ++i)
    {
        in.setPosition (start);
        const auto id = readID (in);
        // Through uint32, so a size of 2 GB or more stays positive and the walk cannot turn back.
        juce::int64 size = (juce::uint32) (isAiff ? in.readIntBigEndian() : in.readInt());
        auto keep = true;

        if (container == "RF64" && i == 0 && id == "ds64")
        {
            // Over the 64-bit file size to the 64-bit size of the samples, which is used below in
            // place of the field in "data".
            in.skipNextBytes (8);
            longDataBytes = in.readInt64();

            if (! wholeFile.contains (*longDataBytes))
                return {};
        }
        else if (! hasFormat && id == (isAiff ? "COMM" : "fmt "))
        {
            if (! isConvertibleFormat (in, isAiff, size))
                return {};

            hasFormat = true;
        }
        else if (! hasSamples && id == (isAiff ? "SSND" : "data"))
        {
            size = longDataBytes.value_or (size);
            hasSamples = true;
        }
        else
        {
            // This also drops a second format or sample chunk, so the reader meets only the format
            // that was checked.
            keep = false;
        }

        // Chunks are padded to an even length: one of 5 bytes that starts at 12 ends at 26, after
        // 8 of header, 5 of content and 1 of padding.
        const auto chunk = ByteRange::withStartAndLength (start, chunkHeaderBytes + size + size % 2);
        start = chunk.getEnd();

        // A chunk may claim more than the file holds. The piece is cut at the file's end, but the
        // size field inside it is passed on as it stands.
        if (keep)
            pieces.push_back (chunk.getIntersectionWith (wholeFile));

        if (hasFormat && hasSamples)
            return pieces;
    }

    return {};
}

/** Whether several streams follow one another. The reader takes the first one's channel count for all. */
bool isChainedOgg (const juce::File& file)
{
    // "OggS" and version 0 start a page, wherever they stand. The byte after them holds its flags.
    constexpr juce::uint64 pageMark = 0x4f67675300, pageMarkMask = 0xffffffffff;
    constexpr juce::uint8 beginsAStream = 2;

    const auto stream = file.createInputStream();
    std::array<juce::uint8, 4096> bytes;
    // The latest bytes, newest lowest. It outlives each buffer, so a mark split between two reads
    // is still found.
    juce::uint64 recent = 0;
    auto isPastTheBeginning = false;

    while (const auto numRead = stream != nullptr ? stream->read (bytes.data(), (int) bytes.size()) : 0)
    {
        for (const auto byte : std::span (bytes).first ((size_t) numRead))
        {
            if ((recent & pageMarkMask) == pageMark)
            {
                // Several beginnings in a row are allowed, as streams that run side by side start
                // that way. One that follows any other page means a new link in a chain.
                if ((byte & beginsAStream) == 0)
                    isPastTheBeginning = true;
                else if (isPastTheBeginning)
                    return true;
            }

            recent = recent << 8 | byte;
        }
    }

    return false;
}

/** The decoder reports these once, and divides by zero when the reader, which ignores that, asks again.
    The copy of it inside a stock JUCE tree cannot be called from here.
*/
bool hasBrokenCodebooks ([[maybe_unused]] const juce::File& file)
{
#if VIMBO_SYSTEM_CODECS
    OggVorbis_File decoder;

    if (ov_fopen (file.getFullPathName().toRawUTF8(), &decoder) != 0)
        return true;

    const juce::ScopeGuard close { [&] { ov_clear (&decoder); } };
    float** samples = nullptr;
    // The samples belong to the decoder and are ignored; only the return code counts.
    return ov_read_float (&decoder, &samples, 1, nullptr) == OV_EBADLINK;
#else
    return false;
#endif
}
} // namespace

std::unique_ptr<juce::InputStream> openWithoutMetadata (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return nullptr;

    const auto container = readID (*stream);

    if (container != "RIFF" && container != "RF64" && container != "FORM")
    {
        // The reader expects the four bytes that readID has consumed.
        stream->setPosition (0);
        return stream;
    }

    auto pieces = findAudioChunks (*stream, container);
    // No rewind is needed here, because SplicedStream seeks its source before it reads.
    return pieces.empty() ? nullptr
                          : std::make_unique<SplicedStream> (std::move (stream), std::move (pieces));
}

bool isDecodableOgg (const juce::File& file)
{
    return ! isChainedOgg (file) && ! hasBrokenCodebooks (file);
}

} // namespace vimbo
