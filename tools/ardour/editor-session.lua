-- The session of the editor test in Ardour's GUI, run by tools/ardour-editor.sh:
--   ardour7-lua editor-session.lua create <folder>   new session, one stereo track with the
--                                                     plug-in, saved
--   ardour7-lua editor-session.lua check <folder>    reload the session the GUI saved; band 1's
--                                                     gain moved from its default (0)
-- Prints "PASS: ..." lines, or "FAIL: ..." and exits with status 1.

local phase, folder = arg[1], arg[2]
local name = "editor"

-- fail, pass, startEngine, from beside this script (Ardour's Lua tool sets no arg[0]).
dofile(debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") .. "/common.lua")

-- The plain value of the parameter with the label.
local function value(proc, label)
  local plugin = proc:to_insert():plugin(0)
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_label(i) == label then
      local v, _ = ARDOUR.LuaAPI.get_processor_param(proc, i, false)
      return v
    end
  end
  fail("the plug-in has no parameter \"" .. label .. "\"")
end
local kDragged = "Band1 Gain" -- default 0

if phase == "create" then
  startEngine()
  if create_session(folder, name, 48000) == nil then fail("cannot create a session") end
  local tracks = Session:new_audio_track(2, 2, nil, 1, "EQ", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, "Solvanta", ARDOUR.PluginType.VST3, "")
  if proc:isnil() then fail("Ardour does not know the plug-in") end
  if tracks:front():add_processor_by_index(proc, 0, nil, true) ~= 0 then
    fail("the plug-in does not go on the track")
  end
  if math.abs(value(proc, kDragged)) > 1e-6 then fail(kDragged .. " does not start at 0") end
  if Session:save_state("", false, false, false, false, false) ~= 0 then fail("save failed") end
  pass("session with the plug-in on a track")
  close_session()

elseif phase == "check" then
  startEngine()
  if load_session(folder, name) == nil then fail("cannot load the session the GUI saved") end
  local route = Session:route_by_name("EQ")
  if route:isnil() then fail("the track is gone") end
  local proc = route:nth_plugin(0)
  if proc:isnil() or proc:display_name() ~= "Solvanta" then fail("the plug-in is gone") end
  local moved = value(proc, kDragged)
  -- The knob drag of 40 pixels is a tenth of the normalised range (7.2 dB at the default scale).
  if math.abs(moved) < 0.05 then
    fail(kDragged .. " dragged in the editor is not in the saved session (" .. moved .. ")")
  end
  pass(string.format("%s dragged in the editor was saved: %.3f", kDragged, moved))
  close_session()

else
  fail("usage: editor-session.lua create|check <folder>")
end
