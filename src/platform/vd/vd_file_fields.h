#pragma once
// The keys of the ".vdf" file's maps (an object, a layer, a style, a picture, a block, the head
// and its settings) with the names and value types of the JSON twin: one table for the writer,
// both readers and whatever walks every field a file keeps (vd_file.cpp holds it).
#include <span>

namespace vd {

enum class FileFieldType { Kind, Handle, Int, Double, Text, Bool, Color, Point, Vertices, XProps, Bytes, Entities, Settings };
struct FileField
{
    int key;
    const char *name;
    FileFieldType type;
};
enum class FileMap { Entity, Layer, TextStyle, DimStyle, Image, Block, Head, Settings };
std::span<const FileField> fileFields(FileMap map);

} // namespace vd
