int editionCode = 1;
