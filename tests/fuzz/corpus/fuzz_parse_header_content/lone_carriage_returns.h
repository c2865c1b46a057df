#define MYNEWT_VAL_#define MYNEWT_VAL_怀A

#ei25"　A

#eif
