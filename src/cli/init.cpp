// pcfgen init: a starter project in a new or empty folder. One line (two
// pipes, an elbow, a flange, a valve), the smallest tables that give a PCF
// with records and materials, and settings whose paths stay inside the
// folder, so it can be copied anywhere. docs/guide.md walks through it.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/commands.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

struct StarterFile {
  const char* path;
  const char* text;
};

constexpr StarterFile kFiles[] = {
    {"project.toml", R"(# Settings of this project (docs/project-format.md). Relative paths are
# relative to this folder, so the folder can be copied or moved as it is.

[isogen]
root = "isogen"
project = "isogen/Starter"
style = "isogen/Starter/Final-Basic"
error_log = "isogen/Starter/ErrorLog.txt"
# The sketch runner that comes with pcfgen, found beside pcfgen or on PATH.
# Point it at a real I-Run with a path ("/opt/isogen/I-Run").
runner = "sketchrun"
runner_timeout = 60

[switches]
# Names PCF files after the selected pipeline, spool or object.
LA_3DF_PCFGeneration = true
# Valve and instrument spindles from the orientation of their first port,
# not along the pipe (docs/model-format.md, "How a spindle is chosen").
LA_3DF_PCFGeneStep2 = true

[environment]
# The runner's input, log and message files.
ORNTemp = "${project}/tmp"
)"},
    {"model.json", R"({
  "format": 1,
  "units": "mm",
  "description": "Starter project: line L-100, two DN50 pipes, an elbow, a weld neck flange and a gate valve",
  "root": { "id": "PLANT", "attributes": { "V_Name": "Starter plant" } },
  "references": [
    { "id": "PIPE-DN50", "type": "ORNPipe",
      "attributes": { "V_PartType": "Pipe", "V_Description": "Pipe, seamless, Sch 40, DN50",
                      "V_ItemCode": "P-S40-050", "V_NominalSize": "50mm",
                      "V_Standard": "ASME" } },
    { "id": "ELB90-DN50", "type": "ORNPipingElbow",
      "attributes": { "V_SubPartType": "Elbow90", "V_Description": "Elbow 90 deg long radius, Sch 40, DN50",
                      "V_ItemCode": "E90LR-S40-050", "V_NominalSize": "50mm",
                      "V_Standard": "ASME" } },
    { "id": "WNF-DN50", "type": "ORNPipingFlange",
      "attributes": { "V_SubPartType": "WeldNeckFlange", "V_Description": "Flange, weld neck, Class 150 RF, DN50",
                      "V_ItemCode": "FWN150-050", "V_NominalSize": "50mm",
                      "V_Standard": "ASME" } },
    { "id": "GV-DN50", "type": "ORNPipingValve",
      "attributes": { "V_SubPartType": "GateValve", "V_Description": "Gate valve, flanged, Class 150 RF, DN50",
                      "V_ItemCode": "GV150-050", "V_NominalSize": "50mm",
                      "V_Standard": "ASME" } }
  ],
  "pipelines": [
    { "id": "L-100", "attributes": { "V_Name": "L-100" },
      "parts": [
        { "id": "PIPE-1", "type": "ORNPipe", "reference": "PIPE-DN50",
          "ports": [
            { "position": [0, 0, 0], "direction": [-1, 0, 0] },
            { "position": [1000, 0, 0], "direction": [1, 0, 0] } ],
          "route": { "points": [[0, 0, 0], [1000, 0, 0]], "end_styles": ["BW", "BW"] } },
        { "id": "ELBOW-1", "type": "ORNPipingElbow", "reference": "ELB90-DN50",
          "ports": [
            { "position": [1000, 0, 0], "direction": [-1, 0, 0], "connected": "PIPE-1:2",
              "attributes": { "V_EndStyle": "BW", "V_NominalSize": "50mm" } },
            { "position": [1076.2, 0, 76.2], "direction": [0, 0, 1],
              "attributes": { "V_EndStyle": "BW", "V_NominalSize": "50mm" } } ] },
        { "id": "PIPE-2", "type": "ORNPipe", "reference": "PIPE-DN50",
          "ports": [
            { "position": [1076.2, 0, 76.2], "direction": [0, 0, -1], "connected": "ELBOW-1:2" },
            { "position": [1076.2, 0, 1076.2], "direction": [0, 0, 1] } ],
          "route": { "points": [[1076.2, 0, 76.2], [1076.2, 0, 1076.2]], "end_styles": ["BW", "BW"] } },
        { "id": "FLANGE-1", "type": "ORNPipingFlange", "reference": "WNF-DN50",
          "ports": [
            { "position": [1076.2, 0, 1076.2], "direction": [0, 0, -1], "connected": "PIPE-2:2",
              "attributes": { "V_EndStyle": "BW", "V_NominalSize": "50mm" } },
            { "position": [1076.2, 0, 1140.2], "direction": [0, 0, 1],
              "attributes": { "V_EndStyle": "FL", "V_NominalSize": "50mm" } } ] },
        { "id": "VALVE-1", "type": "ORNPipingValve", "reference": "GV-DN50",
          "ports": [
            { "position": [1076.2, 0, 1140.2], "direction": [0, 0, -1], "connected": "FLANGE-1:2",
              "attributes": { "V_EndStyle": "FL", "V_NominalSize": "50mm" } },
            { "position": [1076.2, 0, 1318.2], "direction": [0, 0, 1],
              "attributes": { "V_EndStyle": "FL", "V_NominalSize": "50mm" } } ] }
      ] }
  ]
}
)"},
    // Every keyword a component record asks for has a row: USER-DEFINED
    // gives no line and no log entry; an attribute name in its place gives
    // the keyword that attribute's value.
    {"tables/ISOAttributeMapping.csv",
     "AttributeName,ISOGenAttributeName,Type\n"
     "V_Name,PIPELINE-REFERENCE,Pipeline\n"
     "V_Name,SPOOL-IDENTIFIER,Spool\n"
     "V_ItemCode,ITEM-CODE,Component\n"
     "V_Description,ITEM-DESCRIPTION,DESCRIPTION\n"
     "USER-DEFINED,NAME,Component\n"
     "USER-DEFINED,TAG,Component\n"
     "USER-DEFINED,CONNECTION-REFERENCE,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE1,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE2,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE3,Component\n"
     "USER-DEFINED,ADDITIONAL-ITEM,Component\n"
     "USER-DEFINED,COMPONENT-REMARK-NUMBER,Component\n"
     "USER-DEFINED,DOMAIN-TYPE,Component\n"
     "USER-DEFINED,REPEAT-PART-NUMBER,Component\n"
     "USER-DEFINED,CATEGORY,Component\n"
     "USER-DEFINED,END-CONNECTION,Component\n"
     "USER-DEFINED,END-POSITION,Component\n"
     "USER-DEFINED,TAP-CONNECTION,Component\n"
     "USER-DEFINED,CONTINUATION,Component\n"
     "USER-DEFINED,MISC-SPEC1,Component\n"
     "USER-DEFINED,MISC-SPEC2,Component\n"
     "USER-DEFINED,MISC-SPEC3,Component\n"
     "USER-DEFINED,MISC-SPEC4,Component\n"
     "USER-DEFINED,MISC-SPEC5,Component\n"
     "USER-DEFINED,PAINTING-SPEC,Component\n"
     "USER-DEFINED,TRACING-ON,Component\n"
     "USER-DEFINED,TRACING-SPEC,Component\n"
     "USER-DEFINED,BOP-ELEVATION,Component\n"
     "USER-DEFINED,DETAIL-SKETCH-IDENTIFIER,Component\n"
     "USER-DEFINED,MESSAGE,Component\n"
     "USER-DEFINED,PLANT-AREA,Component\n"
     "USER-DEFINED,SPECIAL-STATUS,Component\n"
     "USER-DEFINED,SPOOL-IDENTIFIER,Component\n"
     "USER-DEFINED,UNIQUE-COMPONENT-IDENTIFIER,Component\n"
     "USER-DEFINED,WASTE,Component\n"
     "USER-DEFINED,WEIGHT,Component\n"
     "USER-DEFINED,WEIGHT1,Component\n"
     "USER-DEFINED,WEIGHT2,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE4,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE5,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE6,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE7,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE8,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE9,Component\n"
     "USER-DEFINED,COMPONENT-ATTRIBUTE10,Component\n"
     "USER-DEFINED,SUPPORT-WELD-PREFIX-ERECTION,Component\n"
     "USER-DEFINED,SUPPORT-WELD-PREFIX-FABRICATION,Component\n"
     "USER-DEFINED,SUPPORT-WELD-PREFIX-OFFSHORE,Component\n"
     "USER-DEFINED,WELD-PREFIX-ERECTION,Component\n"
     "USER-DEFINED,WELD-PREFIX-FABRICATION,Component\n"
     "USER-DEFINED,WELD-PREFIX-OFFSHORE,Component\n"
     "USER-DEFINED,WELD-PREFIX-GENERAL,Component\n"
     "USER-DEFINED,WELD-REMARK-NUMBER,Component\n"
     "USER-DEFINED,WELD-SPEC,Component\n"
     "USER-DEFINED,WELD-THICKNESS-RATING,Component\n"
     "USER-DEFINED,REPEAT-WELD-IDENTIFIER,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE1,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE2,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE3,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE4,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE5,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE6,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE7,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE8,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE9,Component\n"
     "USER-DEFINED,WELD-ATTRIBUTE10,Component\n"},
    {"tables/ISOUnitMapping.csv",
     "Dimension,ISOGenUnit\n"
     "NominalSize,mm\n"
     "Co-ordinates,mm\n"
     "Length,mm\n"
     "Weight,kg\n"
     "Bolt diameter,mm\n"
     "Bolt length,mm\n"},
    // The parts of the model, and those docs/guide.md and docs/model-format.md add.
    {"tables/ISOSymbols.csv",
     "PipingSymbol,ISOSymbol,ISOComponent\n"
     "Pipe,PIPE,PIPE\n"
     "Elbow90,ELBW,ANGLE_ELBOW\n"
     "EqualTee,TEBW,TEE\n"
     "ReducingTee,TERC,TEE\n"
     "WeldNeckFlange,FLWN,FLANGE\n"
     "Gasket,GASKET,GASKET\n"
     "GateValve,VTFL,VALVE\n"
     "ConcentricReducer,RC,REDUCER-CONCENTRIC\n"
     "Support,01HG,SUPPORT\n"
     "ButtWeld,WW,WELD\n"},
    {"tables/ISOEndStyleMapping.csv",
     "EndStyle,ISOgenEndStyle\n"
     "BW,BW\n"
     "FL,FL\n"},
    {"tables/ISONominalSizeMapping.csv",
     "NominalSize,ISOGenSize\n"
     "50mm,50\n"},
    // Each record's options. A record whose keyword has no row here stops
    // after its points and SKEY: it is cut short, and the log says so.
    {"tables/ISOComponentOptions.csv",
     "COMPONENT-IDENTIFIER,COMPONENT-OPTION\n"
     "PIPE,NAME\n"
     "BEND,NAME\n"
     "BEND-ANGLE,NAME\n"
     "BEND-TEED,NAME\n"
     "ELBOW,NAME\n"
     "TEE,NAME\n"
     "FLANGE,NAME\n"
     "GASKET,NAME\n"
     "VALVE,TAG\n"
     "REDUCER-CONCENTRIC,NAME\n"
     "SUPPORT,TAG\n"
     "WELD,NAME\n"},
    // The bolt set of a DN50 gasketed joint (docs/guide.md adds the gasket).
    // With LA_3DF_PCFGeneration on, every other part is looked up too and
    // listed in the error log as having none: an elbow takes no bolts.
    {"tables/ISOBoltMapping.csv",
     "Nominal Size,Bolt Identifier,Quantity,EndStyle,Rating,Standard,SubPartType\n"
     "50mm,M16X90-CL150,4,*,*,*,Gasket\n"},
    {"tables/ISOBoltAttributeValues.csv",
     "Bolt Identifier,BOLT-DIA,BOLT-LENGTH,ITEM-CODE,ITEM-DESCRIPTION\n"
     "M16X90-CL150,16,90,SB-16-90,STUD BOLT M16 X 90 WITH 2 NUTS\n"},
};

// Folders the run expects to find: the ISOGEN project and style, and ORNTemp.
constexpr const char* kFolders[] = {"isogen/Starter/Final-Basic", "tmp"};

}  // namespace

int RunInit(const InitOptions& options) {
  const fs::path dir(options.directory);
  std::error_code ec;
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
    std::cerr << options.directory << ": exists and is not an empty folder; init writes only into a new or empty "
                                      "folder, so no file of yours is replaced\n";
    return kExitBadInput;
  }
  fs::create_directories(dir, ec);
  for (const char* folder : kFolders) {
    if (ec) break;
    fs::create_directories(dir / folder, ec);
  }
  if (ec) {
    std::cerr << options.directory << ": cannot make the project's folders: " << ec.message() << '\n';
    return kExitBadInput;
  }
  for (const auto& file : kFiles) {
    const fs::path path = dir / file.path;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << file.text;
    out.close();
    if (ec || !out) {
      std::cerr << path.string() << ": cannot be written\n";
      return kExitBadInput;
    }
  }
  std::cout << options.directory << ": starter project written (model.json, project.toml, tables/, isogen/, tmp/)\n"
            << "next: pcfgen check " << options.directory << '\n';
  return kExitOk;
}

}  // namespace pcfgen::cli
