#pragma once
// The Edit menu's snippet commands, by their ids in the menu table, for the tests that give
// them.
constexpr long InsertASnippet = 138, SaveAsSnippet = 140;
