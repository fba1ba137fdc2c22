-- The blank exchange database carries mavren and the eleven exchanged code tables only.
DROP TABLE CODE_11;
DROP TABLE CODE_12;
DROP TABLE CODE_13;
DROP TABLE CODE_14;
DROP TABLE CODE_15;
DROP TABLE CODE_16;
DROP TABLE CODE_18;
DROP TABLE CODE_19;
