-- A stand-in for the drawing engine's brush-script functions in the stock Lua
-- interpreter: the drawing calls are recorded with their arguments (checked for
-- count and type as the engine checks them), the queries answer from stub.
stub = {
  calls = {}, log = {},
  width = 10, width_max = 10, fore = {10, 20, 30}, opacity = 1,
  dir = {1, 0}, lang = "en", count = 3, params = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  length = 0, mode = 0, interval = nil,
}

local function record(name, count, ...)
  local n = select("#", ...)
  assert(n == count, name .. ": " .. count .. " arguments expected, " .. n .. " given")
  local call = {name = name}
  for i = 1, n do
    local v = select(i, ...)
    assert(type(v) == "number", name .. ": argument " .. i .. " must be a number")
    call[i] = v
  end
  table.insert(stub.calls, call)
end

function bs_pixel_set(...) record("pixel_set", 6, ...) end
function bs_ellipse(...) record("ellipse", 9, ...) end
function bs_polygon(...) record("polygon", 2, ...) end
function bs_fill(...) record("fill", 4, ...) end
function bs_width() return stub.width end
function bs_width_max() return stub.width_max end
function bs_distance(dx, dy) return math.sqrt(dx * dx + dy * dy) end
function bs_fore() return stub.fore[1], stub.fore[2], stub.fore[3] end
function bs_opacity() return stub.opacity end
function bs_dir() return stub.dir[1], stub.dir[2] end
function bs_normal() return -stub.dir[2], stub.dir[1] end
function bs_lang() return stub.lang end
function bs_count() return stub.count end
function bs_param1() return stub.params[1] end
function bs_setmode(m) stub.mode = m end
function bs_setinterval(d) stub.interval = d end
function bs_stroke_length() return stub.length end
function bs_debug_log(text)
  assert(type(text) == "string", "bs_debug_log: argument 1 must be a string")
  table.insert(stub.log, text)
end

-- The recorded calls of one kind.
function stub.of(name)
  local list = {}
  for _, call in ipairs(stub.calls) do
    if call.name == name then table.insert(list, call) end
  end
  return list
end

-- Loads the script afresh, as the engine does at every stroke start.
function stub.load(path)
  stub.calls, stub.log = {}, {}
  main, last, param1, default_size = nil, nil, nil, nil
  dofile(path)
end

-- main at each point {x, y, p, w}, the dab width w (or stub.width), then last at the
-- final point when the script has one; the answers of main in order.
function stub.stroke(points)
  local answers = {}
  for _, pt in ipairs(points) do
    stub.width = pt[4] or stub.width
    table.insert(answers, main(pt[1], pt[2], pt[3]))
  end
  local final = points[#points]
  if last and final then last(final[1], final[2], final[3]) end
  return answers
end
