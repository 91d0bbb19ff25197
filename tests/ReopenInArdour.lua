-- Run by scripts/test-daw. Ardour prepares a plug-in and selects its program before it restores it, so
-- anything the plug-in announces on the way can land on top of the saved project.

local folder = os.getenv("VIMBO_PROJECTS")

-- Normalised. Each is a legal value, and none is the one that a new instance starts with.
local edits = {
    ["Dry/Wet"] = 0.9, ["Pre-Delay"] = 0.5, ["IR Stretch"] = 1 / 3, ["Shimmer"] = 0.25, ["Direction"] = 1,
    ["LF Damp"] = 0.5, ["HF Damp"] = 0.5, ["Delay"] = 0.75, ["Output"] = 0.3, ["Normalize"] = 0, ["Haas"] = 1,
    ["Tail Mix"] = 0.8, ["Tail Decay"] = 1, ["Tail Density"] = 0.1, ["Wet Press"] = 0.6, ["Wet Drive"] = 0.7,
    ["Freeze"] = 1,
}

local function startEngine()
    assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy backend")
end

-- Edits travel between host and plug-in only with the audio.
local function playOneSecond()
    local target = Session:transport_sample() + Session:nominal_sample_rate()
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)

    while Session:transport_sample() < target do
        ARDOUR.LuaAPI.usleep(10000)
    end
end

local function forEachParameter(visit)
    local insert = Session:route_by_name("Reverb"):nth_plugin(0)
    assert(not insert:isnil(), "the track has no plug-in")
    local plugin, count = insert:to_insert():plugin(0), 0

    for index = 0, plugin:parameter_count() - 1 do
        local name = plugin:parameter_label(index)

        if edits[name] then
            visit(insert, index, name)
            count = count + 1
        end
    end

    assert(count == 17, "found " .. count .. " of the 17 parameters")
end

local function expectEdits(when)
    local wrong = {}

    forEachParameter(function(insert, index, name)
        local value = ARDOUR.LuaAPI.get_processor_param(insert, index)

        if not (math.abs(value - edits[name]) < 1e-4) then
            table.insert(wrong, string.format("%s is %.3f, not %.3f", name, value, edits[name]))
        end
    end)

    assert(#wrong == 0, when .. ": " .. table.concat(wrong, "; "))
end

local function createProject(project, program)
    startEngine()
    assert(create_session(project, "project", 48000), "cannot create the project")

    local track = Session:new_audio_track(2, 2, nil, 1, "Reverb", ARDOUR.PresentationInfo.max_order,
                                          ARDOUR.TrackMode.Normal, true):front()
    local vimbo = ARDOUR.LuaAPI.new_plugin(Session, "Vimbo", ARDOUR.PluginType.VST3, "")
    assert(not vimbo:isnil(), "Ardour does not find Vimbo")
    assert(track:add_processor_by_index(vimbo, 0, nil, true) == 0, "cannot insert Vimbo")

    if program then
        local plugin = vimbo:to_insert():plugin(0)
        assert(plugin:load_preset(plugin:preset_by_label(program)), "cannot choose " .. program)
    end

    playOneSecond()

    forEachParameter(function(insert, index, name)
        assert(ARDOUR.LuaAPI.set_processor_param(insert, index, edits[name]), "cannot set " .. name)
    end)

    playOneSecond()
    expectEdits("before saving")
    assert(Session:save_state("", false, false, false, false, false) == 0, "cannot save the project")
end

local function reopenProject(project)
    startEngine()
    assert(load_session(project, "project"), "cannot reopen the project")
    playOneSecond()
    expectEdits("after reopening")
end

for index, case in ipairs { {}, { program = "PLATE" } } do
    for _, step in ipairs { createProject, reopenProject } do
        step(folder .. "/project" .. index, case.program)

        -- Lua's references would keep the plug-in alive after its project has gone.
        collectgarbage()
        close_session()
    end
end

print("Ardour: all 17 parameters came back as saved")
