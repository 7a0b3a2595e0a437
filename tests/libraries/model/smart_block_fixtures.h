/*
 * Builds smart block text boxes for tests the way the drawing tools build them. TextTool returns a
 * text tool with a fixed style and colours, and sets up the pen style table first. AddBox turns a
 * 2 x 0.5 rectangle into text box parts, writes the text and every smart block field into the
 * primary's URL fields, and then lays the box out. BoxText reads the entered text back.
 */
#pragma once
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"

#include <QString>

// Text boxes of a smart block, made the way the drawing tools make them, with the smart
// block fields written into their primaries.
namespace sbfix {

inline DrawingToolInfo TextTool()
{
    InitPenStyleTable();
    DrawingToolInfo tool;
    tool.TextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 0.125, 1024);
    tool.TextOpaque = 0;
    tool.TextBackColor = 7;
    tool.FillColor = 3;
    return tool;
}

// The values AddBox writes into the smart block fields. Numbers go in as decimal text, so the zero
// defaults are stored as "0".
struct BoxFields
{
    long Id = 0;
    QString Text{};
    long EntryKind = 0;
    long CalcKind = 0;
    QString Sources{};
    long Decimals = 0;
    long Currency = 0;
};

// A 2 x 0.5 inch box at (x, y), laid out; returns the primary.
inline vd::EntityPtr AddBox(vd::Document &doc, const BoxFields &f, double x = 1, double y = 1,
                            const DrawingToolInfo &tool = TextTool())
{
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    rect->setInsertionPoint({x, y});
    rect->setWidth(2);
    rect->setHeight(0.5);
    rect->setLabel(QStringLiteral("2,0,-7,0,1,1,1,0,0,100,0,0,,,0,,,1,"));
    vd::EntityPtr e = rect;
    // When the entry is empty the parts are made with a single space, while the text field below
    // still stores the empty entry.
    QString text = f.Text.isEmpty() ? QStringLiteral(" ") : f.Text;
    CreateTextBoxParts(doc, e, tool, text, 0);
    SetTextBoxUrlField(e, TextBoxTextField, f.Text);
    SetTextBoxUrlField(e, TextBoxPreparedTextField, MarkTextWordBreaks(f.Text));
    SetTextBoxUrlField(e, SmartBlockIdField, QString::number(f.Id));
    // The tab order is written empty for every box, since BoxFields carries none.
    SetTextBoxUrlField(e, SmartBlockTabOrderField, QString());
    SetTextBoxUrlField(e, SmartBlockEntryKindField, QString::number(f.EntryKind));
    SetTextBoxUrlField(e, SmartBlockCalcKindField, QString::number(f.CalcKind));
    SetTextBoxUrlField(e, SmartBlockSourcesField, f.Sources);
    SetTextBoxUrlField(e, SmartBlockDecimalsField, QString::number(f.Decimals));
    SetTextBoxUrlField(e, SmartBlockCurrencyField, QString::number(f.Currency));
    UpdateTextBox(doc, e, false);
    return e;
}

inline QString BoxText(const vd::EntityPtr &primary) { return TextBoxUrlField(*primary, TextBoxTextField); }

} // namespace sbfix
