-- Company rule of the demo plant: computes the PCF attributes whose source is
-- KORVELANDIUM-DEFINED in tables/ISOAttributeMapping.csv. See docs/business-rules.md.
-- The plant's tables ask it for COMPONENT-ATTRIBUTE3, CONTINUATION and the
-- valve's message (MESSAGE-ROUND). Its parts carry no design conditions or
-- fabrication of their own, so COMPONENT-ATTRIBUTE1 and 2 are USER-DEFINED
-- there: a keyword the rule gives no value is logged for every record. Map
-- them to KORVELANDIUM-DEFINED once the parts (or their references) carry them.

-- "16 bar / 120 C" from the design conditions, when the object has both.
-- Pipelines hold them on the instance, parts may inherit them from their reference.
local function either(name)
  return instance_attribute(name) or attribute(name)
end

local function design_conditions()
  local pressure = either("V_DesignPressure")
  local temperature = either("V_DesignTemperature")
  if pressure and temperature then return pressure .. " / " .. temperature end
  return ""
end

-- Shop or field, from the fabrication attribute of the part.
local function fabrication()
  local where = attribute("V_Fabrication")
  if where == "SHOP" then return "SHOP FABRICATED" end
  if where == "FIELD" then return "FIELD FIT" end
  return ""
end

-- The record the values are for ("FLANGE", "VALVE", ...); none for the header.
local function record_kind()
  return ComponentName or ""
end

-- The valve's message on the isometric: its tag.
local function tag()
  return instance_attribute("V_Tag") or ""
end

-- "true" where the line goes on beyond the part (to equipment not yet
-- modelled), "false" everywhere else, so no part lacks a value.
local function continuation()
  if instance_attribute("V_Continuation") == "true" then return "true" end
  return "false"
end

local by_keyword = {
  ["COMPONENT-ATTRIBUTE1"] = design_conditions,
  ["COMPONENT-ATTRIBUTE2"] = fabrication,
  ["COMPONENT-ATTRIBUTE3"] = record_kind,
  ["CONTINUATION"] = continuation,
  ["MESSAGE-ROUND"] = tag,
}

-- One text per keyword, in the order asked. "" means no value: the keyword is
-- then reported as missing when the record is written.
local values = {}
for i, keyword in ipairs(ListISOAttributeNames) do
  local compute = by_keyword[keyword]
  values[i] = compute and compute() or ""
end
return values
