#pragma once
// The stock layer colours: the colours layers are shown in (frame edges,
// missing-image marks, cell edges), chosen by a layer's colour index.

struct StockColor {
	char name[256];
	double r, g, b;  // 0..1
};

// gNumStockColors rows and a closing row named "0" with all components 0.
extern const StockColor gStockColors[];
extern const int gNumStockColors;

// The row of a layer colour index; row 0 for an index below 0 or not below
// gNumStockColors.
const StockColor& stock_color(long index);
