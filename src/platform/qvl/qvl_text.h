#pragma once
// Companion routines: text and bits (filled in by the foundation work).
