// Writes the seed corpus with the project's own writers (bitmaps, ini files, display objects) and
// adds the inputs of faults once found: fuzz_make_seeds <corpus folder>. The corpus is kept in the
// tree; run this again when a writer's format changes.
#include "afxgdi.h"
#include "compat/profile.h"
#include "graph/BarObj.h"
#include "graph/BaseLine.h"
#include "graph/ButtonObj.h"
#include "graph/ClassVersion.h"
#include "graph/ClockObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/Ellipse.h"
#include "graph/GraphUtil.h"
#include "graph/Grid.h"
#include "graph/GridObj.h"
#include "graph/MeterObj.h"
#include "graph/ObjContainer.h"
#include "graph/ObjectBlock.h"
#include "graph/Pie.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"
#include "graph/VGQuadTree.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_root;

fs::path Folder(const char* target) {
  fs::path dir = g_root / target;
  fs::create_directories(dir);
  return dir;
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put32(std::vector<unsigned char>& b, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A small bitmap of the given depth written as a BMP file by the library's DIB writer.
void BmpSeed(const fs::path& path, int bitCount) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = VGCreateBitmap(screen, 5, 3, 1, static_cast<unsigned>(bitCount));
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(memory, x, y, RGB(x * 50, y * 100, 200));
  SelectObject(memory, old);
  int headerSize = 0;
  HGLOBAL dib = DDBToDIB(bitmap, nullptr, &headerSize, nullptr, nullptr);
  std::string name = path.string();
  if (dib) WriteDIB(name.data(), dib, headerSize);
  DibBlockFree(dib);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

// A display file: the class-version block, then each object as its shape code and its part.
void DisplaySeed(const fs::path& path, const std::vector<CBaseObj*>& objects) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (!file) return;
  RWClassVersionInfo(file, 1);
  for (CBaseObj* object : objects) {
    std::int32_t shape = static_cast<std::int32_t>(object->GetObjectShape());
    std::fwrite(&shape, sizeof shape, 1, file);
    object->RWPicFile(file, 1);
    delete object;
  }
  std::fclose(file);
}

// An input of the index_file target: the length of the index file, the index file, the object file.
void IndexSeed(const fs::path& path, const fs::path& folder, const std::string& base) {
  const std::vector<unsigned char> index = ReadBytes(folder / (base + ".vx"));
  const std::vector<unsigned char> objects = ReadBytes(folder / (base + ".blk"));
  std::vector<unsigned char> seed(4, 0);
  Put32(seed, 0, static_cast<unsigned>(index.size()));
  seed.insert(seed.end(), index.begin(), index.end());
  seed.insert(seed.end(), objects.begin(), objects.end());
  WriteBytes(path, seed);
}

// A rectangle object with its id.
CRectObj* Rect(const FRECT& box, unsigned id) {
  auto* rect = new CRectObj(box);
  rect->SetObjectID(id);
  return rect;
}

// An ellipse object with its id.
CEllipse* Ellipse(const CFRect& box, unsigned id) {
  auto* ellipse = new CEllipse(box);
  ellipse->SetObjectID(id);
  return ellipse;
}

// A grid of 8 x 8 tiles holding objects, saved as "seed" in scratch by the grid itself, then made
// into the index_file input at path.
void GridSeed(const fs::path& path, const fs::path& scratch, const std::vector<CBaseObj*>& objects) {
  {
    Grid grid;
    grid.SetName("seed");
    grid.SetFolder(scratch.string());
    grid.Init(CFPoint(0, 0), 8, 8);
    for (CBaseObj* object : objects) grid.AddObject(object);
    grid.Save();
  }
  IndexSeed(path, scratch, "seed");
}

// The same for a quad tree over (0, 0, 64, 64).
void TreeSeed(const fs::path& path, const fs::path& scratch, const std::vector<CBaseObj*>& objects) {
  {
    VGQuadTree tree;
    tree.SetName("seed");
    tree.SetFolder(scratch.string());
    CFRect extent(0, 0, 64, 64);
    tree.Init(extent);
    for (CBaseObj* object : objects) tree.AddObject(object, nullptr);
    tree.Save();
  }
  IndexSeed(path, scratch, "seed");
}

// A data block as a paste buffer holds it: the shape code, then the object's block. damage may
// change the block and returns how many bytes of it to keep.
void BlockSeed(const fs::path& path, CBaseObj* object,
               const std::function<size_t(std::vector<char>&)>& damage = nullptr) {
  std::vector<char> block(static_cast<size_t>(object->GetObjLength()));
  char* at = block.data();
  object->GetObjectData(&at);
  if (damage) block.resize(damage(block));
  const std::int32_t shape = static_cast<std::int32_t>(object->GetObjectShape());
  std::vector<unsigned char> bytes(sizeof shape);
  std::memcpy(bytes.data(), &shape, sizeof shape);
  bytes.insert(bytes.end(), block.begin(), block.end());
  WriteBytes(path, bytes);
  delete object;
}

CPolyLine* PolyLine(std::vector<FPOINT> points) {
  auto* line = new CPolyLine();
  line->SetLineData(points.data(), static_cast<int>(points.size()));
  return line;
}

CPolygon* Polygon(std::vector<CFPoint> points) {
  auto* polygon = new CPolygon();
  polygon->SetLineData(points.data(), static_cast<int>(points.size()));
  polygon->GetBrushStyle().m_hollowFlag = 0;
  return polygon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_root = argv[1];

  // DIB files, and the same files for the picture loader.
  for (int depth : {1, 8, 24, 32}) BmpSeed(Folder("dib") / ("depth" + std::to_string(depth) + ".bmp"), depth);
  // A BI_BITFIELDS picture whose 54 bytes hold neither masks nor rows.
  std::vector<unsigned char> fields(54, 0);
  fields[0] = 'B';
  fields[1] = 'M';
  Put32(fields, 2, 54);
  Put32(fields, 10, 54);
  Put32(fields, 14, 40);
  Put32(fields, 18, 1);
  Put32(fields, 22, 1);
  fields[26] = 1;
  fields[28] = 32;
  Put32(fields, 30, 3);
  WriteBytes(Folder("dib") / "bitfields-without-masks.bmp", fields);
  fs::copy_file(Folder("dib") / "depth24.bmp", Folder("picture") / "depth24.bmp", fs::copy_options::overwrite_existing);

  // A PNG from the surface writer.
  compat::PixelSurface png(6, 4, 0x336699);
  png.SetPixel(1, 1, 0xFF0000);
  png.WritePng((Folder("picture") / "small.png").string());

  // An icon: the 32-bit DIB of the writer with its height doubled and a mask, under an icon directory.
  BmpSeed(Folder("ico") / "image.bmp", 32);
  std::vector<unsigned char> bmp = ReadBytes(Folder("ico") / "image.bmp");
  fs::remove(Folder("ico") / "image.bmp");
  if (bmp.size() > 14) {
    std::vector<unsigned char> dib(bmp.begin() + 14, bmp.end());
    Put32(dib, 8, 6);                                   // image and mask rows
    dib.insert(dib.end(), 4 * 3, 0);                    // the AND mask: 3 rows of 4 bytes
    std::vector<unsigned char> ico(6 + 16, 0);
    ico[2] = 1;                                         // type: icon
    ico[4] = 1;                                         // one image
    ico[6] = 5;                                         // width
    ico[7] = 3;                                         // height
    ico[10] = 1;                                        // planes
    ico[12] = 32;                                       // bits
    Put32(ico, 14, static_cast<unsigned>(dib.size()));  // bytes of the image
    Put32(ico, 18, 22);                                 // where it starts
    ico.insert(ico.end(), dib.begin(), dib.end());
    WriteBytes(Folder("ico") / "one-image.ico", ico);
  }

  // GIF: a 1x1 picture with a graphic control extension, also as the picture loader's input.
  const std::vector<unsigned char> gif = {'G',  'I',  'F',  '8',  '9',  'a',  1,    0,    1,    0,    0x80, 0,
                                          0,    0xFF, 0xFF, 0xFF, 0,    0,    0,    0x21, 0xF9, 4,    1,    0,
                                          0,    0,    0,    0x2C, 0,    0,    0,    0,    1,    0,    1,    0,
                                          0,    2,    2,    0x44, 1,    0,    0x3B};
  WriteBytes(Folder("gif") / "one-pixel.gif", gif);
  WriteBytes(Folder("picture") / "one-pixel.gif", gif);

  // An ini file from the profile writer, with GBK names and values.
  const std::string ini = (Folder("ini") / "settings.ini").string();
  fs::remove(ini);
  WritePrivateProfileString("通道", "端口", "5001", ini.c_str());
  WritePrivateProfileString("通道", "地址", "127.0.0.1", ini.c_str());
  WritePrivateProfileString("log", "size", "20", ini.c_str());

  // The class-version block alone.
  if (std::FILE* f = std::fopen((Folder("class_version") / "block.bin").string().c_str(), "wb")) {
    RWClassVersionInfo(f, 1);
    std::fclose(f);
  }

  // Display files: ordinary shapes, and shapes whose world coordinates are extreme.
  {
    auto* rect = new CRectObj(FRECT{5, 5, 40, 30});
    rect->GetBrushStyle().m_hollowFlag = 0;
    auto* text = new CTextObj(CFRect(10, 10, 60, 30));
    text->SetText("母线电压");
    auto* group = new CObjContainer();
    DisplaySeed(Folder("display_file") / "shapes.dsp",
                {rect, new CEllipse(CFRect(0, 0, 30, 20)), Polygon({{1, 1}, {30, 5}, {10, 40}}), text, group});
  }
  DisplaySeed(Folder("display_file") / "extreme-coordinates.dsp",
              {new CRectObj(FRECT{-1e9, 1e9, 1e9, 20}), new CPie(CFRect(-2147483648.0, 2147483648.0, 30, 30)),
               Polygon({{-1e9, -1e9}, {32, 32}, {1e15, -1e12}})});
  // Instruments: a button with a caption and a picture name, a meter, and a meter whose settings
  // the drawing has to keep within limits.
  {
    auto* button = new CButtonObj(FRECT{5, 5, 125, 45});
    STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
    std::snprintf(info.szText, sizeof info.szText, "%s", "合闸");
    std::snprintf(info.szBmpFile, sizeof info.szBmpFile, "%s", "face.png");
    info.bCheck = 1;
    info.bDefault = 1;
    info.bRect = 0;
    button->SetObjectInfo(info);
    auto* meter = new CMeterObj(FRECT{0, 0, 120, 120});
    meter->SetColorTick(1);
    meter->SetRange(-10, 10);
    auto* odd = new CMeterObj(FRECT{0, 0, 80, 60});
    odd->SetTicks(0);
    odd->SetSubTicks(100000);
    odd->SetRange(5, 5);
    odd->SetAngleRange(0, 720);
    DisplaySeed(Folder("display_file") / "instruments.dsp", {button, meter, odd});
  }

  // File-backed indexes of old displays, saved by the grid and the quad tree themselves.
  {
    const fs::path scratch = Folder("index_file") / "scratch";
    fs::create_directories(scratch);
    std::vector<CBaseObj*> gridObjects, treeObjects;
    for (int i = 0; i < 12; ++i) {
      gridObjects.push_back(Rect(FRECT{i * 5.0, i * 3.0, i * 5.0 + 4 + i % 3 * 9, i * 3.0 + 6}, i));
      treeObjects.push_back(Rect(FRECT{i * 5.0, i * 5.0, i * 5.0 + 2 + i % 4, i * 5.0 + 3}, i));
    }
    gridObjects.push_back(Ellipse(CFRect(-20, -20, 30, 10), 40));
    treeObjects.push_back(Polygon({{1, 1}, {60, 5}, {30, 60}}));
    GridSeed(Folder("index_file") / "grid.seed", scratch, gridObjects);
    TreeSeed(Folder("index_file") / "tree.seed", scratch, treeObjects);
    fs::remove_all(scratch);
    // The same files with a largest span of 0xFFFFFFFF, and with a node count of 2^31 - 1.
    std::vector<unsigned char> wide = ReadBytes(Folder("index_file") / "grid.seed");
    if (wide.size() > 72) Put32(wide, 4 + 64, 0xFFFFFFFFu);
    WriteBytes(Folder("index_file") / "grid-widest-span.seed", wide);
    std::vector<unsigned char> many = ReadBytes(Folder("index_file") / "tree.seed");
    if (many.size() > 40) Put32(many, 4 + 32, 0x7FFFFFFFu);
    WriteBytes(Folder("index_file") / "tree-node-count.seed", many);
    // The tile route starts from the same pairs.
    for (const char* name : {"grid.seed", "tree.seed"})
      fs::copy_file(Folder("index_file") / name, Folder("index_tiles") / name, fs::copy_options::overwrite_existing);
    // Small pairs of two objects each: every object record is some 4 KB, and a fuzzer that runs
    // about one input a second spends fewer of its changes on a short input's bytes.
    fs::create_directories(scratch);
    GridSeed(Folder("index_tiles") / "grid-small.seed", scratch,
             {Rect(FRECT{2, 2, 30, 6}, 1), Ellipse(CFRect(-20, -20, 30, 10), 2)});
    TreeSeed(Folder("index_tiles") / "tree-small.seed", scratch,
             {Rect(FRECT{40, 40, 43, 44}, 1), Polygon({{1, 1}, {60, 5}, {30, 60}})});
    fs::remove_all(scratch);
  }

  // Charts: a trend curve with two curves, a three-dimensional bar, a pie with three slices and
  // a clock on one line.
  {
    auto* curve = new CCurverObj(CFRect(0, 0, 60, 40));
    STRUCT_ONECUR_INFO today{};
    std::snprintf(today.szPointCode, sizeof today.szPointCode, "%s", "YC-0001");
    today.crColor = RGB(255, 0, 0);
    STRUCT_ONECUR_INFO yesterday = today;
    yesterday.nKind = 2;
    curve->AddOneCurverInfo(&today);
    curve->AddOneCurverInfo(&yesterday);
    auto* bar = new CBarObj(CFRect(0, 0, 20, 60));
    bar->SetBarType(2);
    bar->SetBarCode("YC-0002");
    auto* pie = new CPieGrp(CFRect(0, 0, 60, 40));
    pie->SetDispRatio(1);
    STRUCT_ONEPIE_INFO slice{};
    for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}) {
      slice.crColor = colour;
      pie->AddOnePieInfo(&slice);
    }
    auto* clock = new CClockObj(CFRect(0, 0, 60, 20));
    clock->SetIsHorizental(1);
    DisplaySeed(Folder("display_file") / "charts.dsp", {curve, bar, pie, clock});
  }

  // A countdown with ghost segments, a table with counts no drawing can follow line by line, and a
  // plug-in object with a name and a configuration block.
  {
    auto* counter = new CCounterObj(FRECT{0, 0, 200, 40});
    STRUCT_COUNTER_INFO info = counter->GetObjectInfo();
    info.bScratch = 1;
    std::snprintf(info.szPointCode, sizeof info.szPointCode, "%s", "DJS-01");
    counter->SetObjectInfo(info);
    auto* grid = new CGridObj(FRECT{0, 0, 100, 80});
    grid->SetRowNum(2147483647);
    grid->SetColNum(-3);
    auto* plug = new CPlugObj(FRECT{10, 10, 90, 70});
    plug->SetPlugObjName("报表插件");
    plug->SetExData("\x01\x02\x03\x04", 4);
    DisplaySeed(Folder("display_file") / "counter-table-plugin.dsp", {counter, grid, plug});
  }

  // Data blocks of display objects, and blocks whose counts promise more than they hold.
  {
    const fs::path blocks = Folder("object_block");
    auto* rect = new CRectObj(FRECT{5, 5, 40, 30});
    rect->GetBrushStyle().m_hollowFlag = 0;
    BlockSeed(blocks / "rectangle.blk", rect);
    BlockSeed(blocks / "ellipse.blk", new CEllipse(CFRect(0, 0, 30, 20)));
    BlockSeed(blocks / "polygon.blk", Polygon({{1, 1}, {30, 5}, {10, 40}}));
    BlockSeed(blocks / "polyline.blk", PolyLine({{1, 60}, {30, 5}, {60, 40}}));
    auto* text = new CTextObj(CFRect(10, 10, 60, 30));
    text->SetText("母线电压");
    BlockSeed(blocks / "text.blk", text);
    auto* group = new CObjContainer();
    group->AddObj(new CEllipse(CFRect(0, 0, 10, 10)), "");
    group->AddObj(PolyLine({{0, 0}, {20, 20}}), "");
    auto* label = new CTextObj(CFRect(0, 20, 40, 30));
    label->SetText("开关");
    group->AddObj(label, "");
    group->FinishAdd();
    BlockSeed(blocks / "group.blk", group);
    auto* bus = new CDevBusLine();
    FPOINT ends[2] = {{2, 30}, {60, 30}};
    bus->SetLineData(ends, 2);
    STRUCT_LINKINFO link{};
    link.nObjectID = 7;
    bus->Link()->Add(link);
    BlockSeed(blocks / "bus-line.blk", bus);
    auto* button = new CButtonObj(FRECT{5, 5, 60, 30});
    BlockSeed(blocks / "button.blk", button);
    BlockSeed(blocks / "meter.blk", new CMeterObj(FRECT{0, 0, 60, 60}));
    // A line counting a million vertices in a block that holds none.
    BlockSeed(blocks / "line-vertices-beyond-block.blk", PolyLine({{1, 1}, {2, 2}}), [](std::vector<char>& b) {
      const std::int32_t count = 1000000;
      std::memcpy(b.data() + CBaseObj::kRecordSize, &count, sizeof count);
      return static_cast<size_t>(CBaseObj::kRecordSize + CBaseLine::kRecordSize);
    });
    // A text counting 60,000 bytes, and a bus line 65,535 connections, in blocks that end early.
    auto* longText = new CTextObj(CFRect(0, 0, 10, 10));
    const size_t textAt = static_cast<size_t>(longText->CRectObj::GetObjLength());
    BlockSeed(blocks / "text-beyond-block.blk", longText, [textAt](std::vector<char>& b) {
      const std::uint16_t count = 60000;
      std::memcpy(b.data() + textAt + 10, &count, sizeof count);
      return b.size();
    });
    // A text whose font is a million pixels wide: the font engine once left part of it behind.
    auto* wide = new CTextObj(CFRect(0, 0, 60, 20));
    wide->SetText("母线");
    LOGFONT font = wide->GetLogFont();
    font.lfWidth = 1000000;
    wide->SetLogFont(font);
    BlockSeed(blocks / "text-font-a-million-wide.blk", wide);
    auto* links = new CDevBusLine();
    links->SetLineData(ends, 2);
    const size_t linksAt = static_cast<size_t>(links->CBaseLine::GetObjLength());
    BlockSeed(blocks / "bus-links-beyond-block.blk", links, [linksAt](std::vector<char>& b) {
      const std::uint16_t count = 65535;
      std::memcpy(b.data() + linksAt + 4, &count, sizeof count);
      return b.size();
    });
  }
  return 0;
}
