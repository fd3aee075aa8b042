-- What the Ardour session scripts share (loaded with dofile): the result lines and the engine.

-- Prints "FAIL: message" and ends the script with status 1.
function fail(message)
  print("FAIL: " .. message)
  io.stdout:flush()
  os.exit(1)
end

function pass(message)
  print("PASS: " .. message)
  io.stdout:flush()
end

-- The dummy backend: it runs a session without any sound card.
function startEngine()
  -- Release builds hide it.
  ARDOUR.config():set_hide_dummy_backend(false)
  if AudioEngine:set_backend("None (Dummy)", "", "") == nil then
    fail("no \"None (Dummy)\" backend")
  end
end
