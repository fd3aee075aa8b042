-- Headless Ardour session test of the Solvanta VST3 plug-in, run by tools/ardour-test.sh:
--   ardour7-lua session-test.lua create <folder>   new session, track, plug-in, host-side
--                                                   parameter changes (one with latency),
--                                                   audio, save
--   ardour7-lua session-test.lua check <folder>    reload, values read back, save a snapshot,
--                                                   bank compared with the first save
-- Prints "PASS: ..." lines, or "FAIL: ..." and exits with status 1.

local phase, folder = arg[1], arg[2]
local name = "solvanta"
local kGainDb = 6.0   -- the output gain set from the host side
local kSlot = 2       -- compare slot C, made current before the gain is set
local kLinearPhase = 4 -- the mode with latency: a centred FIR

-- fail, pass, startEngine, from beside this script (Ardour's Lua tool sets no arg[0]).
dofile(debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") .. "/common.lua")

-- Lets the engine run some cycles, then waits for the plug-in's 10 ms timer as well.
local function runAudio(cycles)
  if not ARDOUR.LuaAPI.wait_for_process_callback(cycles, 5000) then
    fail("the engine does not process")
  end
  ARDOUR.LuaAPI.usleep(150000)
end

local function parameterIndex(proc, label)
  local plugin = proc:to_insert():plugin(0)
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_label(i) == label then return i end
  end
  fail("the plug-in has no parameter \"" .. label .. "\"")
end

local function value(proc, label)
  local v, _ = ARDOUR.LuaAPI.get_processor_param(proc, parameterIndex(proc, label), false)
  return v
end

local function near(a, b) return math.abs(a - b) < 1e-3 end

-- The first JSON text inside the base64 <chunk> of the plug-in's node in a session file: the
-- component state the plug-in wrote with getState.
local function savedState(file)
  local xml = ARDOUR.LuaAPI.file_get_contents(file)
  local encoded = xml:match("<chunk>([^<]*)</chunk>")
  if not encoded then fail("no plug-in state in " .. file) end
  local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
  local bits = encoded:gsub("[^%w%+/=]", ""):gsub(".", function(c)
    if c == "=" then return "" end
    local n, s = alphabet:find(c, 1, true) - 1, ""
    for b = 5, 0, -1 do s = s .. ((n >> b) & 1) end
    return s
  end)
  local bytes = bits:gsub("%d%d%d?%d?%d?%d?%d?%d?", function(byte)
    if #byte ~= 8 then return "" end
    return string.char(tonumber(byte, 2))
  end)
  local start = bytes:find('{%s*"presets"')
  local text = start and bytes:match("%b{}", start)
  if not text then fail("the plug-in state in " .. file .. " holds no JSON text") end
  return text
end

-- Same texts, and the same numbers within float rounding (the host sends every value back
-- after a reload, through its own double and our float).
local function sameState(a, b)
  local sa, sb = a:gsub("%-?%d+%.?%d*[eE]?[%-+]?%d*", "#"), b:gsub("%-?%d+%.?%d*[eE]?[%-+]?%d*", "#")
  if sa ~= sb then return false end
  local na, nb = {}, {}
  for n in a:gmatch("%-?%d+%.?%d*[eE]?[%-+]?%d*") do na[#na + 1] = tonumber(n) end
  for n in b:gmatch("%-?%d+%.?%d*[eE]?[%-+]?%d*") do nb[#nb + 1] = tonumber(n) end
  if #na ~= #nb then return false end
  for i = 1, #na do
    if math.abs(na[i] - nb[i]) > 1e-6 then return false end
  end
  return true
end

if phase == "create" then
  startEngine()
  if create_session(folder, name, 48000) == nil then fail("cannot create a session") end
  local tracks = Session:new_audio_track(2, 2, nil, 1, "EQ", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local proc = ARDOUR.LuaAPI.new_plugin(Session, "Solvanta", ARDOUR.PluginType.VST3, "")
  if proc:isnil() then fail("Ardour does not know the plug-in") end
  if track:add_processor_by_index(proc, 0, nil, true) ~= 0 then
    fail("the plug-in does not go on the track")
  end
  pass("plug-in loaded on a track")
  runAudio(20)

  -- Host-side changes travel in the process call's parameter queues. One at a time: a slot
  -- switch applies the whole slot.
  ARDOUR.LuaAPI.set_processor_param(proc, parameterIndex(proc, "A/B"), kSlot)
  runAudio(20)
  ARDOUR.LuaAPI.set_processor_param(proc, parameterIndex(proc, "Gain"), kGainDb)
  runAudio(50)
  if not near(value(proc, "Gain"), kGainDb) then fail("the gain did not stay") end
  if not near(value(proc, "A/B"), kSlot) then fail("the compare slot did not stay") end
  ARDOUR.LuaAPI.set_processor_param(proc, parameterIndex(proc, "Mode"), kLinearPhase)
  runAudio(50)
  if proc:signal_latency() <= 0 then fail("Ardour was not told of the new latency") end
  pass("latency of Linear Phase reported: " .. proc:signal_latency() .. " samples")

  if Session:save_state("", false, false, false, false, false) ~= 0 then fail("save failed") end
  local state = savedState(folder .. "/" .. name .. ".ardour")
  -- The first "kGain" is program 0's, the current program: no longer its 0 dB default (0.5).
  local gain = tonumber(state:match('"kGain":%s*([%d%.eE%-]+)'))
  if gain == nil or math.abs(gain - 0.5) < 1e-3 then
    fail("the saved state lacks the host's gain")
  end
  if not state:find('"currentAB":%s*' .. kSlot) then fail("the saved state lacks slot C") end
  pass("host-side parameter changes stored, session saved")
  close_session()

elseif phase == "check" then
  startEngine()
  if load_session(folder, name) == nil then fail("cannot load the session") end
  local route = Session:route_by_name("EQ")
  if route:isnil() then fail("the track is gone") end
  local proc = route:nth_plugin(0)
  if proc:isnil() or proc:display_name() ~= "Solvanta" then fail("the plug-in is gone") end
  runAudio(50)
  if not near(value(proc, "Gain"), kGainDb) then
    fail("gain after reload: " .. tostring(value(proc, "Gain")))
  end
  if not near(value(proc, "A/B"), kSlot) then
    fail("compare slot after reload: " .. tostring(value(proc, "A/B")))
  end
  if proc:signal_latency() <= 0 then fail("no latency after reload") end
  pass("parameters and latency restored after reload")

  if Session:save_state("reloaded", false, false, false, false, false) ~= 0 then
    fail("saving the reloaded session failed")
  end
  local before = savedState(folder .. "/" .. name .. ".ardour")
  local after = savedState(folder .. "/reloaded.ardour")
  if not sameState(before, after) then fail("the program bank changed over save and reload") end
  pass("program bank, compare slots and settings restored")
  close_session()

else
  fail("usage: session-test.lua create|check <folder>")
end
