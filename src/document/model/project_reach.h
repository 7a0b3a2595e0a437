#pragma once
// How large a project's objects may be drawn: its reach, from its pages and its scale ratio.
// A project holds two kinds of objects: those drawn on the paper (page units: text boxes,
// title blocks, pictures, forms) and the floor plan, drawn at the scale ratio. Either may go
// well past the pages (a plan drawn past the page edge, a plan at 1:1 on a letter page), but
// an object many times larger than both covers every page: a symbol scaled 1e4 on a 1:48
// plan, whose largest legitimate scale is 1000 % at 1:1 (10), blacks the view and the pages.
#include "platform/vd/vd_damage.h"

// The largest object a project draws, in drawing inches: the larger of
// - kLeastReach: a line of the largest text, the largest picture at 96 pixels an inch, on any
//   paper;
// - kPageRoom times the pages' extent: objects in page units on the pages and around them;
// - kRealRoom real inches at the scale ratio: a plan of any site a house's wiring is drawn for,
//   and a symbol at 1000 % of the largest custom size (1200 inches), at any ratio.
// On a one-page letter plan at 1:48 that is 2083 inches (a symbol scaled 1e4 is 120,000); at
// 1:1 it is 100,000.
constexpr double kLeastReach = 1000;
constexpr double kPageRoom = 100;
constexpr double kRealRoom = 1e5;

// The reach of a project read from a file whose records were judged (CheckProjectRecords): its
// page setups, every category's page grid laid from 0,0, its scale ratio (1:1 without one),
// and its records' layer. A drawing without page setups (no project: a symbol drawing) keeps
// the drawing's bounds.
vd::DrawingReach ProjectReach(const vd::Document &doc);

// The reach of a project of one Letter page (8.5 x 11 inches) at the scale ratio (its decimal,
// 1/48 for 1:48): the least project a file that goes into one (a snippet, a graphic object, a
// smart block) lands in, where `vdftool validate` lands it, having none. A project's own
// pages only add to it.
vd::DrawingReach OnePageProjectReach(double scaleRatio);
// The scale ratio of a new project (the installed template's, 1:48): where a smart block,
// which keeps none of its own, lands for `vdftool validate`.
constexpr double kNewProjectScaleRatio = 1.0 / 48;
