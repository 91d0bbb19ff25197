/*
 * Runs audio through a plug-in module from the command line, and either writes the result to a
 * file or plays it in a loop with the editor open. The arguments become one Options value, which
 * decides the path through run. Input, module and program are prepared the same way for both
 * outcomes. Failures travel as exceptions to runTool, which reports them.
 */
#include "DemoPhrase.h"
#include "ModuleWindow.h"

#include <iostream>

using namespace vimbo::tools;

namespace
{
constexpr auto usage = R"(usage: scripts/demo [--program NAME|NUMBER] [--window] [input [output.wav]]

Runs a WAV, AIFF, FLAC or Ogg Vorbis file through the module, or a short phrase if none is given.
  --program   a factory program, by name or by its number from 0
  --window    open the editor and play the input through it in a loop; writes nothing
)";

struct Options
{
    juce::File module, input, output;
    juce::String program { "0" };
    bool window = false, help = false;
};

Options parse (const juce::StringArray& arguments)
{
    Options options;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Advances the loop's own index, so the value is not read again as an argument. The
        // reference above was bound before that, so the message still names the option.
        const auto takeValue = [&]
        {
            if (++i == arguments.size())
                fail (argument + " needs a value");

            return arguments[i];
        };

        if (argument == "--module")
            options.module = fileFromArgument (takeValue());
        else if (argument == "--default-output")
            options.output = fileFromArgument (takeValue());
        else if (argument == "--program")
            options.program = takeValue();
        else if (argument == "--window")
            options.window = true;
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument.startsWithChar ('-') || files.size() == 2)
            fail ("unexpected argument " + argument + "\n" + usage);
        else
            files.add (argument);
    }

    if (files.size() > 0)
        options.input = fileFromArgument (files[0]);

    // This comes after the loop so that a second file name wins over --default-output, wherever
    // that stood.
    if (files.size() > 1)
        options.output = fileFromArgument (files[1]);

    return options;
}

int findProgram (juce::AudioPluginInstance& plugin, const juce::String& nameOrNumber)
{
    juce::String choices;

    for (int i = 0; i < plugin.getNumPrograms(); ++i)
    {
        // Numbers are compared as text, so "0" finds the first program but "00" does not, unless a
        // program has that name. If several programs match, the lowest index wins.
        if (nameOrNumber == juce::String (i) || nameOrNumber.equalsIgnoreCase (plugin.getProgramName (i)))
            return i;

        choices << "\n  " << i << "  " << plugin.getProgramName (i);
    }

    fail ("there is no program " + nameOrNumber + ". Choose one of:" + choices);
}

void run (const Options& options)
{
    if (options.help)
    {
        std::cout << usage;
        return;
    }

    // A default File means that no input was named. Reading comes first, so a bad input file is
    // reported before the module is loaded.
    auto input = options.input == juce::File() ? makeDemoPhrase() : readAsStereo (options.input);
    const auto plugin = loadModule (options.module);
    const auto program = findProgram (*plugin, options.program);

    // The first start gives the program its rate; the second makes its response active at once.
    restart (*plugin, input.sampleRate);
    plugin->setCurrentProgram (program);
    restart (*plugin, input.sampleRate);

    std::cout << "Module:  " << options.module.getFullPathName() << '\n'
              << "Program: " << plugin->getProgramName (program) << std::endl;

    if (options.window)
    {
        // Locals are destroyed in reverse order: the player goes before the window, and both
        // before the plug-in they were given. The dispatch loop blocks until it is told to stop,
        // which keeps them alive meanwhile.
        const ModuleWindow window (*plugin);
        const auto player = playInALoop (*plugin, std::move (input));
        juce::MessageManager::getInstance()->runDispatchLoop();
        return;
    }

    const auto result = renderWithTail (*plugin, std::move (input));
    writeWhole (options.output, encode (result, juce::WavAudioFormat(), 32));
    std::cout << "Output:  " << options.output.getFullPathName() << '\n';
}
} // namespace

int main (int argc, char** argv)
{
    // Parsing happens inside the callback, so a bad argument also ends as a message and exit code
    // 1.
    return runTool (argc, argv, [] (const juce::StringArray& arguments) { run (parse (arguments)); });
}
