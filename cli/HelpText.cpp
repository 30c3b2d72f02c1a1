/*
 * Defines the version text and the usage text that the header declares. The usage text is one raw
 * string literal whose opening delimiter is followed by a line break, so the text can start on its
 * own source line. Adding 1 to the literal's address skips that first newline, so the printed text
 * starts at its first word. Both constants have static storage, so their pointers stay valid for
 * the whole run. Nothing checks this text against the command parsers, so a changed option,
 * default or exit code has to be changed here by hand as well.
 */
#include "cli/HelpText.h"

namespace qor::cli {

// Kept apart from the usage text so the version can be printed on its own and in the title line
// placed before kHelpText. The raw string below ends only at the sequence )HELP followed by a
// quote, so that sequence must never appear inside it. Every other character, quotes and
// backslashes included, is taken as written, which is why the Windows paths and the JSON samples
// need no escaping.
const char* const kCliVersion = "0.5.19";

// One line per "\n"; the last line ends with one too.
const char* const kHelpText = R"HELP(
The command-line tool of the Divoze map editor, for scripts and AI agents.

Every command prints ONE JSON object on stdout: {"ok":true,...} or {"ok":false,"error":"..."}.
Exit code: 0 ok, 1 wrong usage, 2 failed (nothing was saved), 3 editor job failed.

UNITS AND AXES (the same numbers as the editor's Goto window)
  x = east, metres from the left map edge; y = south, metres from the top map edge
  z = height in metres; one sector = 256 m, one terrain cell = 2 m
  rot = turn around the vertical axis in degrees; tilt-x, tilt-y = tilts in degrees
  camera heading: 0 = looking north, 90 = east, 180 = south, 270 = west

GLOBAL OPTIONS
  --assets <folder>   the vira work root (default: DIVOZE_ASSETS, then MapRoot of DivozeMapEditor.ini, then "D:\vira work")
  --editor <exe>      DivozeMapEditor.exe for pictures and baking (default: next to DivozeCli.exe)
  --compact           JSON on one line
  <map> is a map folder or a map name (asset root, projects folder next to the editor, the 'maps' list)

READ
  version                        program version and paths
  maps                           the maps of the asset root and of the projects folder
  info <map>                     size, textures, environment and object counts
  objects <map> [--near X,Y,R] [--id N] [--name WORDS] [--type T] [--limit N] [--offset N]
                                 placed objects; "i" is the index used by edit
  probe <map> X,Y [X,Y ...]      height, texture, attributes, water and objects at points
  grid <map> [--layer height|attributes|textures|water|objects] [--step M] [--area X,Y,W,H]
  validate <map>                 what would make the map fail or look wrong in the game

ASSETS
  assets search WORDS [--type T] [--limit N]   find property ids by name
  assets info <id>                             one entry of the object library with its files
  assets types                                 the object types and their counts
  assets rescan                                rebuild the object library

EDIT
  edit <map> --op "OPERATION" [--op "..."] [--ops file.txt] [--dry-run]
  All operations of one call run in order and are saved once with a backup in
  <map>\_revizer_backup\<time>; nothing is saved when one fails.
  Objects (LIST = i or i,i,... or last):
    add ID X Y [rot=D] [z=M | lift=M] [tilt-x=D] [tilt-y=D] [force=1]
    remove LIST            remove-near X Y R [id=ID]            move LIST X Y
    set LIST [x=M] [y=M] [z=M] [rot=D] [tilt-x=D] [tilt-y=D]
    ground LIST|all        rotate-random LIST [seed=N]
  Terrain (add the word square for a square brush):
    raise X Y radius=M amount=M          lower X Y radius=M amount=M
    flatten X Y radius=M height=M [strength=1..100] [hard = whole circle exactly flat]
    smooth X Y radius=M [strength=1..100] [repeat=1..50]
    noise X Y radius=M depth=M [holes=1..32]
  Textures (N = texture number listed by info):
    paint N X Y radius=M                 texture-remove N [replace=M]
    texture-add FILE.dds                 texture-replace N FILE.dds
  Attributes, water and environment:
    attr block|water|nopvp X Y radius=M [erase]   (several kinds joined with + or ,)   attr-reset
    water X Y radius=M level=M|above=M     water-erase X Y radius=M     environment FILE

NEW MAP AND OUTPUT
  create <name> --size WxH [--in <folder>]       a new flat map of W x H sectors
  export <map> --out <folder> [--lowercase]      the map with every asset it uses
  server-attr <map> [--out <file or folder>]     the server attribute file
  dds check <files/folders>                      DDS headers that the game reads as black or empty
  dds fix <files/folders> [--no-backup]          repair them, with a backup

PICTURES AND BAKING (start DivozeMapEditor.exe invisibly; DirectX 9 needed)
  render <map> --out top.png [--center X,Y] [--width M] [--size WxH] [--character] [--attributes]
      top view; defaults: the middle of the map, the whole map, 1280x1280
  render <map> --out view.png --orbit [--center X,Y] [--distance M] [--pitch D] [--heading D] [--size WxH]
      orbit view; defaults: distance 60, pitch 35, heading 0, 1280x720
  render <map> --views views.txt   one picture per line, paths relative to the file:
      out.png top X Y [WIDTH] [WxH]   or   out.png orbit X Y DISTANCE PITCH HEADING [WxH]
  render-asset <id> --out a.png [--size WxH] [--heading D] [--pitch D] [--zoom Z]
      defaults: 768x768, heading 23, pitch 10, zoom 1
  bake-shadows <map>             bake the object shadows and save the map with a backup
  minimaps <map> [--out <folder>] [--edge PIXELS]   the atlas and the sector minimaps
  These commands accept --timeout SECONDS (default 900).

AI AGENT WORKFLOW
  1. Look first: info and grid; use objects --near or probe for one place.
  2. Find property ids with assets search; look at a model with render-asset.
  3. Edit in small batches, read the JSON, then render the area.
  4. List objects again after removals and saves: the indices change.
  5. Keep the map closed in the editor while the CLI edits it (or reload it afterwards).

EXAMPLES
  DivozeCli info map_a2
  DivozeCli assets search pine --type tree --limit 10
  DivozeCli edit map_a2 --op "flatten 512 512 radius=30 height=52 hard" --op "add 2200102 512 480 rot=45"
  DivozeCli render map_a2 --out shot.png --orbit --center 512,512 --distance 80 --pitch 30
)HELP" + 1;

}  // namespace qor::cli
