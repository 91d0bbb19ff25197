/*
 * Moves audio between files and memory: decoding into a stereo buffer, encoding into a block of
 * bytes, and writing such a block to disk. Failed checks go through fail, which throws, so the
 * code after a check can rely on it. Encoding happens in memory, so a failure there leaves an
 * existing target file as it was.
 */
#include "AudioFiles.h"

#include <filesystem>

namespace vimbo::tools
{

Audio readAsStereo (const juce::File& file)
{
    const auto cannotRead = "cannot read " + file.getFullPathName() + ": ";

    if (! file.existsAsFile())
        fail (cannotRead + "there is no such file");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        fail (cannotRead + "it is not a readable WAV, AIFF, FLAC or Ogg Vorbis file");

    if (reader->numChannels > 2)
        fail (cannotRead + "it has more than two channels");

    // 1 << 28 is 268435456 samples, about 93 minutes at 48 kHz, and keeps the cast to int below in
    // range.
    if (reader->lengthInSamples < 1 || reader->lengthInSamples > (1 << 28) || reader->sampleRate > 768000.0)
        fail (cannotRead + "it is empty, too long or at too high a rate");

    Audio audio { { 2, (int) reader->lengthInSamples }, reader->sampleRate };

    if (! reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true))
        fail (cannotRead + "it is damaged");

    return audio;
}

juce::MemoryBlock encode (const Audio& audio, juce::AudioFormat&& format, int bitsPerSample)
{
    juce::MemoryBlock data;
    // A writer, once created, owns this stream and deletes it, hence the release below. If none is
    // created, the unique_ptr still frees it.
    auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);

    // Later JUCE 8 releases deprecate this overload for one that the earlier ones lack.
    JUCE_BEGIN_IGNORE_DEPRECATION_WARNINGS
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        stream.get(), audio.sampleRate, (unsigned) audio.samples.getNumChannels(), bitsPerSample, {}, 0));
    JUCE_END_IGNORE_DEPRECATION_WARNINGS

    if (writer != nullptr)
        juce::ignoreUnused (stream.release());

    if (writer == nullptr
        || ! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
        fail ("cannot encode the audio as a " + format.getFormatName());

    // Destroying the writer completes the stream and brings data to its final size, so this must
    // come before the return.
    writer.reset();
    return data;
}

void writeWhole (const juce::File& file, const juce::MemoryBlock& data)
{
    const auto cannotWrite = "cannot write " + file.getFullPathName();

    // The rename below would replace a device or an empty folder just as readily as a file.
    if (file.exists() && ! std::filesystem::is_regular_file (file.getFullPathName().toStdString()))
        fail (cannotWrite + ": it is not a plain file");

    // The temporary file lies beside the target and is deleted on the way out if it has not
    // replaced it.
    const juce::TemporaryFile temporary (file);
    temporary.getFile().appendData (data.getData(), data.getSize());

    // A short write, as on a full disk, shows up as a size mismatch, and the target is then left
    // alone.
    if (temporary.getFile().getSize() != (juce::int64) data.getSize()
        || ! temporary.overwriteTargetFileWithTemporary())
        fail (cannotWrite);
}

} // namespace vimbo::tools
