/*
 * Turns Chinese text into Latin letters in two separate ways. The table way finds one letter per
 * ideograph by array index: getFirstLetter reads the array itself, firstUnicodeChar goes through
 * the exported unicodeLetter, and both depend on isTableHan to keep the index in bounds. The ICU
 * way, in getPinYin, transliterates the whole text into unaccented syllables without touching the
 * table, so the two can differ on a character. The table functions work on UTF-16 units, so a
 * character beyond U+FFFF counts as two. State shared between calls is constant once it has been
 * built.
 */
#include "Corvath/category/NSStringExtendToolEdit.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace {

// First letter of the Mandarin reading of U+4E00 + i, for U+4E00 to U+9FA5.
// Made from ICU's Han-Latin readings; the few ideographs without a Mandarin
// reading there take their reading's letter where known, else their radical's.
constexpr char unicodes[] = "ydkqsxnwzssxjbymgcczqpssqbycdscdqldylybsgjgyqzjjfgcclzzbwdwzjljpfyynwjjtmyyzwzhflyppqhgccy"
                            "yymjqyxxgjxhsdsjnjjsmhmlzrxyfs"
                            "ngsyczqzggllyjlmyzssecykyyhqwjssggyxyqyjtwkdjhychmyxjtlxjyqbyxdldmrrjjwysrldzjpcbzjjbrcfsl"
                            "bczstzfxxthtrqggbdlyccscymmrfc"
                            "yqzpwwjjyfcrwfdfzqpyddwyxkyjawjffxjpdftzyhhycyswccyxsclcxxwzzxnbgnnxbxlzsqcbsjpysyzdhmdzbq"
                            "bzcwdzzyytzhbtsyyfzgntnxqywqsk"
                            "bphhlxgybfmjebjhhgqtjcysxstkzglyckglysmzxyalmeldccxgzyrcxsdltjzcqkcnnjwhjczzcqljststbnxbty"
                            "xceqxgkwjyflzqlyhjqspsfxlfpbyq"
                            "xxxydcczylllsjxfhjxpjbcffyabyxbhczbjyclwlczggbtssmdtjcxpthyqtgjjscjfzkjzjqnlzwlslhdzbwjncj"
                            "zyzsqnycqyrzcjjwybrtwpyftwexcs"
                            "kdzctbxhyzcyyjxzcfbzzmjyxxcdczottbzljwfcgszsxfyrlnyjmbdthjxsqjccsbxyytsyfbjdztgbcnclcyzzbs"
                            "acyzzscjcshzqydxlbpjllmqxtydzx"
                            "sqjtzpxlcglqccwjbhctdjjsfxjejjtlbgxsxjmyjjqpfzasyjncydjxkjcdjszcbartcclnjqmwnqnclllkbybzzs"
                            "yhqcltwlccrshllzntylnewyzyxczx"
                            "xgdkdmtcedejtsyyssdqdfmsdbjlhrwnqlybglxhlgtgxbqjdzfyjsjyjcjmrnymgrcjczgjmzmgxmmryxkjnymsgm"
                            "zjymklfxmbdtgfbhcjhkylpfmdxlqj"
                            "jsmtqgzsjlqdldgjycalcmzcsdjllnxdjffffjczfmzffpfkhkgdpqxktacjdhhzdddrrcfqyjkqccwjdxhwjlyllz"
                            "gcfcqdsmlzpbjjplsbcjggdckkdezs"
                            "qsckjgcgkdjtjllzycxklqscgjcltfpcqczgwbjdqsdjjbyjhsjddwgfsjgdkccctllpspkjgqjhzzljplgjgjjthj"
                            "jyjzcjmlzlyqbgjwmljkxzdznjqsyz"
                            "mljlljkywxmkjlhskjgbmclyymkxjqlbmclkmdxxkwyxwslmlpsjqjcqxyjfjtjdxmxxllcrqbsyjbgwywxggbcyxp"
                            "jtgpepfgdjgbhbnsfjyzjkjkhxqfgq"
                            "zkfhygkhdgllsdjjxpqykybnqsxqnszswhbsxwhxwbzzxdmndjbsbkbbzklylxgwxjjwaqzmywsjqlcjxxjqwjeqxs"
                            "cwetlzhlyyysdzpyqyzcptlshtzcfy"
                            "cyxyljsdcjjagyslcllyyysglrqqeldxzsccccadycjysfsgbfrsszqsbxxpsjwsdrckgjlgdkzjzbdktcsyqpyhst"
                            "cldjlhmxmcgxyzhjdctmhltxzxylym"
                            "ohyjcltyfbqqjbfbdfehtksqhzywwcnxxcdwhhwgyjlegmdqcwgfjhcsntfydolbygwqwesjpwnmlrydzsztxyqpzg"
                            "cwxhngpyxshmdqjhztdppbfyhzhhjy"
                            "fdzwkgkzbldntsxhqeegzxylzmmzyjzgszxhhkhtxexxgylyapsthxdwhzydpxagkydxbhnhxkdfjnmyhylpmgocsl"
                            "nzhkxxlbzzlbmlsfbhhgsgyyggbhsc"
                            "yajtxwlxtzqcwzydqdqmmgdqllszhlsjzwfjhqswscelqazynytlsxthaznkzzsdhlacxtwwcsgqqtddyzbcchyqzf"
                            "lxpslzygpzsznglydqcbdlxjtctajd"
                            "kywnsyzljhhdzcwnyyzyomhychhhxhjkzwsxhdnxlyscqydpclyzwmypbkxyjlkzhtyhaxqsyshxasmchkdscrswjp"
                            "wqsgzjlwwschsjhsqnhzsngndaqtba"
                            "alzzmsstdqjcjktscjaxplggxhhgoxzcxpdmmhldgtybysjmxhmrcplxjzckzxshflqxccdhxezfchzccdytcjyxqh"
                            "lxdhypjqxnlsyydzozjnhxqezysjya"
                            "yjkypdghddxsppyzndlthrhxydpcjjhtcxmctlhbynyhmhzllhnxmylllmdcppxhmxdkycyrdltxjchhznxclcclyl"
                            "nzsxzjzzlnnllwhyqsnjhxynttdkyj"
                            "pychhyegkcttwlgqrlggtgtygyhpyhylqyqgcwyqkpyyyttttlhyhlltyttsplkyzwgywgpydqqzzdqxskcqnmjjzz"
                            "bxyqmjrtfbbtkhzkbjdjjkdjjtlbwf"
                            "zpbtkqtztgpdgntpjyfalqmkgxbcclzfhzclllladpmxdjhlcclgyhdzfgyddgcyyfgydxkssebdhykdkdkhnaxxyb"
                            "fbyyhxcqgabfqyjjdmljcsjzllbchb"
                            "sxgjyndybyqspqwjlzkcddtaccbkzdyzypjzqsjnkktknjdjgyepgtlfyqkasdntcyhblgdzhbbydmjrygkzyheyyb"
                            "cmcdtyfzjjhgcjplxhldwxjjkytcyk"
                            "sssmtwcttqzlzbszdtwzxgzagyktywxlhlcpbclloqmmzsslcmbjcszzkydczxgqjdsmcytzqqlwzqzxssbpkdfqmd"
                            "dzdsddtdmfhtdyzjaqjqkypbdjyyxt"
                            "ljhdrqxxxhaydhrjlklytwhllrllrcxylbwsrszzsymkzzhhkyhxksmzsyzgcjfbzbsqlfcxxxnxkxwymsddyqwggq"
                            "mmyhcdzttfgyyhgstttybykjdhkyjb"
                            "elhdypjqnfxfdqkzhqkzbyjtzbxhfdxbdaswhawajldyjsfhbldnndnqjtjnchxfjsrfwhzfmdrfjyhwzpdjkzyjym"
                            "fcyznynxfbytfwfwygdbnzzzdnytxz"
                            "emmqbsqehxfzmbmflzzsrsymjgsxwzjsprydjsjgxhjjgljjynzjjxhgjkymlpeyycsysgqzswhwlyrjlpxslcxmfs"
                            "mwkcctnxnynpnjszhdzeptxmwywayy"
                            "sywlxjqzqxzdclaeelmcpjpclwbxsqhfwrtffjtnqjhjqdxhwlbycnfjlalkyyjldxhhycstdywncjtxywdrmdrqhw"
                            "qcmfjdyzmhmayxjwmyzqsxtlmrspww"
                            "chajbxtgcypxyyrrclmpamgkqjszyjrmyjsnxtplnbappypylxmyzkynldgyjzczhnlmzhhanqmpgwqtzmxxmllhgd"
                            "zxyhxkrxycjmffxyhjfsbssqlhxndy"
                            "cannmtcjcyprrnytyqnyymbmsxndlylysljnlqyshqmllyzlzjjjkymzcsfbzxxmstbjgnxyzhlsnmcqscyznfzlxb"
                            "rnnnylmnrtgzqysatswryhyjzmzdhz"
                            "gzdwybsscskxsyhytsxgcqgxzzbhyxjscrhmkkbsczjyjymkqhzjfnbhmqhysnjnzybknqmcjgqhwlsnzswxkhljhy"
                            "ybqcbfcdsxdldspfzfskjjzwzxsddx"
                            "jseeegjscssmgclxxkywyllymwwwgydkzjgggtggsycknjwnjpcxbjjtqtjwdsspjxzxnzxwmelptfsxtllxcljxjj"
                            "ljsxctnswxlehhlyqrwhsycsqrybya"
                            "ywjejqfwqcqqcjqgxaldbzzyjgkgxpltqyfxjltpadkyqhpmatlcpdhkxmtxybhblefxdleegqdymsawhzmljtwyqx"
                            "lyjzljeeyxbqqffnlyxrdsctgjgxyy"
                            "lkllxqkcctlhjlqmkkzgcyygllljdzgydhzwxpysjbzkdzgyzzhywyfqytyzszyezklymhjjhtsmqwyzlkyywzcsrk"
                            "qyqltdxwcdrjklwsqzwbdcqyncjsrs"
                            "zjlkcdcdtlzzzacqqczddxyplxcbqjylzllljddzjgyjyjzyxnyyynxjxkxdazwyrdljyyyrjlglldrxjcykywnqcc"
                            "lddnyyykyckczhjxcclgzqjgjwppcq"
                            "qjysbzzxyjxjbxjfzbsbdsfnsfpzxhdwztdmpptblzzbzdmyypqjrsdzsqzsqxbdgcpzswdwcsqzgmdhzxmwwfybpd"
                            "gphtmjthzsmmbgzmbzjcfzhfcbbzmq"
                            "cfmbcmcjxlgpnjbbxgyhyyjgptzgzmqbqdcgybjxlwzkydpdymgcftpfxyztzxdzxtgkmtybbclbjaskytssqyymsc"
                            "xfjeglsllszbqjjjaklyldlycctsxm"
                            "cwfgkkbqxlllljyxtyltyxytdpjhnhgnkbyqnfjyyzbyyessessgdyhfhwtcjbsdzjtfdmxhcnjzymqwsrxjdzjqpd"
                            "qbbsdjggfbkjbxdgjhmgwjjjgdllth"
                            "zhhyyyyyysxwtyyyccbdbpypzyccztjfzywcbdlfwzcwjdxxhyhlhwczxjtczlcdpxdjczczlyxjjsjbhfxwpywxzp"
                            "tdzzbdccjhjhmlxbqxxbylrddgjrrc"
                            "tttgqsczwmxfytmwzcwjwxjywcskybzqccttqnhxnkxxkhkfhtswoccjybcmpzzyjbnnzpbthhjdlscddytyfjpxyn"
                            "gfxbyqxcbhxcbsxtyzdmzysnxsxlhk"
                            "mzxlthdhkghxjsshqyhhcjyxglhzxcsnhekdtgqxqypkdhextykcnymyyypkqyytjxzlthhqtbyqhxbmyhsqckwwyl"
                            "lhcyylnneqxqwmcfbdccmljggxdqkt"
                            "lxkgnqcdgzjwyjjlyhhqtttnwchhxcxwheszjydjccdbqcdgdnyxzdhcqrxcbmztqcbxwgqwyybxhmbymykdyecmqk"
                            "yaqyngyzslfykkqgyssqyshjgjcnxk"
                            "zycxsbkyxhyylstycxqthysmgscpmmgcccccmtztasmgqzjhklosqylswtmqsyqkdzljqqyplcycztcqqpbbqjzclp"
                            "khqcyyxxdtdddsjcxffllchqxmjlwc"
                            "jcxtspycxndtjshjwxdqqjckxyamylsjhmlalykxcyydmamdqmlmcznnyybzkkyflmchcmlhxrcjjhsylnmtjggzgy"
                            "wjxsrxcwjgjqhqzdqjdzjjzkjkgdzq"
                            "gjjyjylhzxxcdqhhhestmhlfsbdjsyyshfyssczqlpbdrfrztzdkykgsctgkwdqzrkmsynbcrxqbjyfaxpzzedzcjy"
                            "kbcjwhyjbqdzywnyszptdkzpfpbazt"
                            "klqyhbbzpnbptyzzybhnydcpjmmcycqmcjfzzdcmnlfpbplngqjtbttajzpzbbdnjkljqylnbzqhksjznggqsczkyx"
                            "chpzsnbcgzkddzqanzgjkdntlzldwj"
                            "ljzlywtxndjzjhxyatncbgtzcsskmnjpjytsrwxcfjwjjtkhtzplbhsnjzsyjbwbzyzlstlsbjhdwwqpslmmfbjdwa"
                            "jyzccjtbnnrzwqxcdslqgdsdpdzhjt"
                            "qqpsqlyyjzlgyhszlctcbjtktyczjtqkbpjlgmjzdmcsgpynjzjjyyknhrpwszxmtncszzyxybyhyzaxywkcjtllck"
                            "jjtjhgcxdxyqyczbywblwqcglzgjgq"
                            "rqcczssbcrbcskydznljsqgxssjmecnstztpbdlthzwhqwqtzexnqczgweskssbybstscsjccgbfsdqszlccglllzg"
                            "hzcthcnmjgyzaznmckcstjmmzckbjy"
                            "gqljyjppldxrgzyxccsnhshgdznlzhzjjcddcbcjflbfqbczzwpqdnhxljcthqwjgylnlszzpcjdscqqhjqkdxkpba"
                            "jyemsmjtzdxlcjyryynwjbngzzkmjx"
                            "ltbsllrtpylcsznxjhllhyllqqzqlxymrcwcxsljmczltzldwdjjllnzggqxppskygyggbfzpdkmwghcxmcgdxjmcj"
                            "sdycabxjdlnbcddygskydjtxdjjyxm"
                            "saqazdzfslqxyjsjzylblxxwxqqzbjzlfbblylwdsljhxjyzjwtdjcyfqzqzzdcsxzzqlzcdzfchyspympqzmlpplf"
                            "fxjjnzzylsjyyqzfpfzksywjjjhrdj"
                            "zzxtxxglghtdxcskyswmmtcwybazbjkshfhgcxmhfqhyxxyzftsjyzbxyxpzlchmzmbxhzzssyfdmncwdabazlxktc"
                            "shhxkxjjzjsthygxsxyyhhhjwxkzxc"
                            "sbzzwwhhcwtzzzpjxsnxqqjgzyzawllcwxzfxgyxyhxmkyyswsqmnjnaycyspmjkgwcqhylajjmzxhmmcnzhbhxclx"
                            "tjpltxyjhdyylttxfszhyxxsjbjyay"
                            "rsmxyplckdlyhlxrlnllstyzyyqygyhhsccsmcctzcxhyqfpyyrpfflfqtntszllzmhwtcjqyzwtllmlmdwmbzssmz"
                            "rbpdddlgjjbxccsrzqqygwcsxfwzlx"
                            "ccrbtdzmcyggdlqsgtjmwljmymmsyhfbjdgyxccpshxczcsbsjwjgjmpbwaffyfnxhydxzylremzgzcyzsszdlljcs"
                            "qfzxxkptxzgxjjgbmyyysnbdylbnlh"
                            "bfzdcyfbmgqrrmsszxysgtznnydzzcdgbjafjbdknzblcsscpsgzycjszlmlrzzbzzldlsllysxsqzqlyxzlsgkbrx"
                            "brbzcycxzjzeeyfgklzlyyhgysgzlf"
                            "jhgtgwkraajyzkzqtsshjjxdzyzmyjlzyrzdqqhgjzxsszbtkjpbfrtjxllfqwjgslqtymblpzdxtzagbdhzzrbgjh"
                            "wnjtjxlhscfsmwlldqysjtxkzscfwj"
                            "lbxftzlljzllqblcqmqqcgcdfpbbhzczjlpyygjdtgwdcfczqyyyqysrclqzfklzzzgffsqnwglhjycjjczlqzcyjb"
                            "jzzbpdccmhjgxdqdgdlzqmfgpsytsd"
                            "yfwwdjzjysxyycjcyhzwpbyhxrylybhkjksfxtzjmmchhlltnyymsxxyzpyjjycdyzwmtjjkqyrhllqxpsgtlwyclj"
                            "scbxjyzfnmlrgjjtyzbsyzmsjyjhgf"
                            "zqmsyxrszcwtlrtqzsstkxgqggsptgcdnjsgcqcqhmxggztqydjkzdlbzsxjlhyqgggthqscpyhjhhgnygkggcmjdz"
                            "llcclxqsftgzslllmlcskctbljzzsz"
                            "mmnytpzsxqhjcjyqxyexzqzcpshkzzysxcdfgmwqrllqxrfztlysdctmjcsjjdhjnxtnrztzfqrhqgllgcxszsjdjl"
                            "jcytsjtlnyxhszxcgjzyqpylfhdjsb"
                            "pcczgjjjqzjqdybssllcmyttmqtbhjqnnygkynqyqmzgcjkpdcgmyzhqllsllclmholzgdylfzsljcqzlylzcjeshn"
                            "ylljxgjxlyjyyyxnbcljsswcqqcjyl"
                            "lcldjyllzllbnylgqchxyyqoxccqkyjxxhyklksxayqccqkkkkcsgyxxyqxygwtjohthxpxxcsshcyeychzzcbwqbb"
                            "wjqcscszsslzylgdesjzmmymcytsds"
                            "xxscjpqqsqylyfzychdjdzywcbtjsydjhcyddjlbdjjsodzyqysqkxxdhhgqjyohdyxwgmmmajdybbbppbcmhcpljz"
                            "smtxerxjmhqdstpjdcbssmsssthjts"
                            "lmmtrcplzszmlqdsdmjmqpnqdxcfynbfsdqqyxhyaykqyddlqyyysszbydslntfgtzqbzmchdhczcwfdxtmqqsphqw"
                            "wxsrgjcwtjtzzqmgwjjrjhtqjbbgwz"
                            "fxjhnqfxxqywyyhyscdydhhqmnmdmmcpbszppzzglmzfollcfwhmmsjzttthlmyffytzzgzyskjjxqyjzqphmbzzly"
                            "ghgfmshpcfzsnclpbqsnjszslxjfpm"
                            "tyjygbxlldlxpzjypjyhhzcywhjylsjexfsszywxkzjlladtmlymqjpwxxhxsktqjezrpxxzghmhwqpwqlyjjqjjzs"
                            "zcfhjlchhnxjlqwzjhbmzyxbdhhypy"
                            "lhlhlgfwlcfyytlhjjcjmscpxstkpnhjxsntyxxtestjctlsslstdlllwwyhdhrjzsfgxssyczykwhtdhwjslhtzdq"
                            "djzxxqggyltzphcsqfzlnjtclzpfst"
                            "pdynylgmjllycqhynsbchylhqyqtmzybbywrfqykjsyslzdyjmpxyyssrhzjnyqtqdfzbwwdwwrxcwhgyhxmkmyyyh"
                            "msmzhngcepmlqqmtcwctmhmxjpjjhf"
                            "xyyzsjchtybmstsyjdtjjqytlhynbyqzlcxcnzwsmylkfjxlwgbypjytysylymzckttwlgsmzsylmpwlzwxwqzssaq"
                            "syxyrhssntsrapccpwcmgdhhxzdzxf"
                            "jhgzttsbjhgyglzysmyclllybtyxhbbzjkssdmalhhycfygmqypjycqxjllljgclzgqlycjcctotyxmtmshllwcgfx"
                            "ymzmklpszzzxhhjyslctyjcyhxsgyx"
                            "zkxlzwpyjpdhjwpjpwsqqxlxxdhmrslzcyzwstcxkystzshbsccstplwsscjchjlcgchssphylhfhhxjsxyllnylmz"
                            "dhzxylsxlwzyhcldyahzcmddyspjtq"
                            "jzlngjfsjshctsdszlblmssmnyymjqbjhrcwtyydchqljapzwbgqybkfcmjwlzllyylszydwhxpsbcmljpscgbhxlq"
                            "hyrljxyswxhxzlldfhlslymjljyfly"
                            "jycdrjlfsyzfsllcqyqfgjyhyszlylmstdjcyhbzllnwlxxygyyhbmgdhxxhhlzzjzxczzzcyqzfnjwpylcpkpykpm"
                            "clgkdgxzggwqbdxzzkzfbxxlzxjtpj"
                            "pttbytszzdwslchzhsltjxhqlhyxxxywzyswtmzkhlxzxzpyhgchkjfsyhhtjrlxfjxptztwhplyxfcrhxshxkjxxy"
                            "hzjdxjwylhyhmjdbflkhtxcwhcfwjc"
                            "fpqrxqxcyyyjygrpxgscsxngwchkzdxhflxxhjjbyzwtsxnncyjjymswzjqrmhxzwfqsylzjzgbhynslbgttcsebhx"
                            "xwxyhhxyxnsqyxmlywrgyqlxbbcljs"
                            "ylpsytjzyhyzawlhorjmksczjxxxyxchcytryxqjddsjfslyltsffyxlmtyjmjjyyyxltzcsxqzlhzxlwyxzhdnlrx"
                            "hxjcdyhlbrlmbrllaxksllljlyxxly"
                            "crylcjcgjcmtlzllcyzzpzpcyawhjjfybdyyzsepckzdqyqpbpcjpdcyzbdbbcyydycnnpjmtmlrmfmmgwygbsjgyg"
                            "smdqqqztxmkqwgxllpjgzbqcdjjjfp"
                            "kjkcxbljmswmdtqjxldlppbxcwkcqqbfqjczagzgmykbhyyhzykndkzmbpjyspxthlfpnyygxjdbkxnhhjhzjxstrs"
                            "tldxskzysybmxjlxyslbzyslhxjpfx"
                            "bqnbylljqkygzmcyzzymccsldlhzgwfwyxzmwcxtynxjhbyymcysbmhysmydyshqyzchmjjmzcaahcbjbbhplxtyls"
                            "xsdjgjdhkxxtxxnbhnmlngsltxmrhn"
                            "lxqjxmzllyswqgdlbjhdcgjyqycmhwfwjybbbyjmjwjmdpwhxqldyapdfxxbcgjspckrssyzjmslbzzjfljjjlgxzg"
                            "yxyxlszqyxbexyxhgcxbpldyhwecdw"
                            "wcjmbtxchxyqxllxflyxlljlssfwdpzsmyjclmswtczbchqekcqbwlcgydblqppqzqfjqdjhymmcxtxdrmjwrhxcjz"
                            "clqxdyynhyyhrslsrsywwzjymtltll"
                            "gzqcjzyabsckzcjyccqljsqxalmzyyywlwdxzxqdllqshgpjfjljhjabcqzdjgthhsstcyjlbswzlxzxrwgldlzrlz"
                            "qtgsllllzlymxqgdzhgbdbhzpbrlws"
                            "xqbpfdwofmwhlypcbjccwdmbzpbzzlcyqxldomzblzwpdwyygdstthcsqsccrsssyslfybfntyjszdfndpthtzzmbb"
                            "lxlcmyffgtjjqwftmdpjwdnlbzcmmc"
                            "tgbdzlqlpyfhsymjylsdchdzjwjcctljcldtljjcpddpjdsszynndbjlggjzxsxnlycybjjqxcbylzcfzppgkcxzdz"
                            "fztjjfjsjxzbnzyjqttyjwhtyczhym"
                            "djxttmpxsflzcdwslshxybzgtfmlcjtacbbmgdewycyzcdszcyhflyctygwhkjyylsjcxgywjcbhlcsnddbtzbscly"
                            "zczzssqdllmqyyhfllqllxfdyhabxg"
                            "gnywyypllsdldllbjcyxjzmlhljdxyyqytdlllbbgbfdfbbqjzzmdpjhgclgmjjpgaehhbwcqxaxhhhzchxyphjaxh"
                            "lphjpgpzjqcqzgjjzzgzdmqyybzzph"
                            "yhybwhazyjhykfgdpfqsdlzmljxjpgalxzdaglmdgxmwzqytxdxxpfdmmssympfmdmmkxksyzyshdzkjsysmmzzzms"
                            "ydnzzczxbmlstmddnmxckjmztyymzm"
                            "zzmsshhdccjemxxkljstgwlsqlyjzllsjssdbpmhnlyjczyhmxxhgzcjmdhxtkgrmxfwmckmwkdcksxqmmmszzydkm"
                            "sclcmpcgmwrpxqpzdsslcxkyxtmlgj"
                            "yahzjgzqmcsnxyhmmpmlkjxmhlmlgmxctkzmjjyszjsyszhsyjzjcdajzybsdqjzgwzkgxfkdmsdjlfmehkzqkjbey"
                            "pzyszcdwyjffmzjykttdzzefmzlbnp"
                            "plplpbpszalltylkckqzkgenqlwagxxydpxlhsxqqwqykxqclhyxxmlyccwlymqyskychlcjnszkpyzkcqzqljbdmd"
                            "jhlasqlbydwqlwdnbqcrydddtjybkb"
                            "wszdxdtnpjdtctqdfxqqmgnseclstbhpwslctxxlpwydzklzygzcqapllkccylbqmqczqcljslqzdjxldthpzqdljj"
                            "xzqdjyzhkzljcyqdyjppypeakjyrmp"
                            "cbymcxkllzllfqpylllmbsglcysslrsysqtmxyxqqzbdzrysyztffmzzsmzqhzssccmlyxwtpzgxzjgzgsjsgkddht"
                            "qggzllbjdzlcbzhyxyzhzfywxyzyms"
                            "dbzzyjgtsmtfxqyxjscdgslnmdlrytzlryylxqhtxsrtzcgyxbnqqzfhykmzjbzymkbpnlyzpblmcnqyzzzsjzhjct"
                            "zhhyzzjrdyzhnfxglfxslkgjtctssy"
                            "llgzrzbbjzzklpkbczyslxyxbjfpnjzzxcdwxzyjxzzdjjgggrsrjkmcmzjlsjywqshyhqjsxpjzzzlsnshrnypjtw"
                            "chklbsrzlcxwjqxqkysjycztlqzybb"
                            "ybwzjqdwgyzcytjcjxckcwdkkzxsgkdzxwwyyjqyytcytdjlxwkczkklcclzcqqdzlqlcsfqchqhsfsmqzzllbjjzb"
                            "sjhtsjdysjqjpdlzcdcwjkjzzlpycg"
                            "mzwdjjbsjqzsyzyhhxcbbjydssddzncglqmbtsfcbfdzdlznfgfjgfsmptjqlmblgqcyyxbqkdxjqsrfkztjdhczkl"
                            "bsdzcfytplljgjhtxzcsszzxstcygk"
                            "gckgyoqxjplzbbbgtgyjdgczqszlbjlsjfzgkqqjcgyczbzqtldxrjxbsxxpzxhyzyclwdsjjhxmfczpfzhqhqmqgk"
                            "slyhtycgfrzgnqxclpdlbzcsczqllj"
                            "blhbdcypczppdymtzsgyhckcpzjgslclnscdsldlxbmsdlddfjmkdjdhslzxlszqpqpgjllybdszgqlbzlslkyyhzt"
                            "tncjyqtzzfszqztlljtyyllqllqyzq"
                            "lbdzlslyyzymdfszsnhlxznczqzbbwskrfbcyzmthblgjpmczzcstlxshtzcyzlzblfeqhlxflcjlyljqcbzlzjghs"
                            "stbrmhxzhjzclxfnbgxgtqjcztmsfz"
                            "kjmssnxljkbhszxntnlzdntlmsjxgzjyjczxyhyhwrwwqnztnfjscpzshzjfyrdjsfscjzbjfzqzchzlxfxsbzqlzs"
                            "gyftzdcszxzjbqmszkjrhxjzcgbjkh"
                            "chgtjkjqglxbxfgdrtylxjxgdtsjxhjzjjcmzlcqsbtxhqgxttxhxftsdkfjhzyjfjxrzcdlllcqsqqzqwqxswqtwg"
                            "wbzcgcllqzbclmqqtzgzxzxljfrmyz"
                            "flxysqxxjkxrmjdcdmmyxbsqbhgcmwfwtgmxlzbyytgzyccdxyzxswgxyjyznbgpzjcqsyxcxrtfycgrhztxszzthc"
                            "bfclsyxzljqmzlmplmxzjssflbysmy"
                            "qhxjsxrxsqzzzsslyflczjrcrxhhzxqydshxsjjhzcxjbdynsysxjbqlpxzqpymlxzkyxlxcjlcycrxzzlldlllsjy"
                            "hzxgyjwkjrwyhcpsgnrzlfzwfzznsx"
                            "gxflzsxzzzbfcsyjdbrjkrdhhgxjljjtgxjxxstjtjxlyxqfcsgswmsbctlqzzwlzzkxjmltmjyhsddbxgzhdlbmyj"
                            "frzfcgclyjbpmlysmsxlszjqqhjzfx"
                            "gfqfqbpxzgyyqxgztcqwyltlgwwgwhllfsfgzjmgmgbgtjfsyzzgzyzaflsspmlbflcwbjzcljjmzlpjjlymqdmyyy"
                            "fbgygqzglyzdxqyxrqqqhsxyyqqygj"
                            "tyxfsfsllgnqcygycwfhcccfxbylypllzqxxxxxkqhhxshjdcfdsczjxcpzwhhhhhapylhalpqafyhxdyllkmzqggg"
                            "ddesrnndltzgchybpysqjjhclljtol"
                            "njpzljlhymheydydsqycddhgzpndzclzywllznteytgxlhslpjjbdgwxpcdntjcklkclwkllcasstknzdnqnttlyyz"
                            "ssysszzryljqkcgbhhcrxrzydgrgcw"
                            "cgzhfffppjfzynakrgywyqpqxxfkjtszzxswzddfbbqtbgtzfznpzfpzxzpjszbmqhkcyxyldkljnypkyghgdcjxxe"
                            "ahpnzgctzcmxcxmmjxnkszqnmnlwbw"
                            "wxjjyhclstmcsqdjcxxtpcnpdtnnpglllzcjlspblplkcdtnjnlyyrscffjfqwdpgzdwmnzcclodaxnssnyzrestyj"
                            "wjyjdbcfxnmwttbqlwstszgybljpxg"
                            "lboclgpcbjftmxzljylzxcltpnclcgxtfzjshcrxsfyszdkntlbyjcyjllstgqcbxnwzxbxklylhzlqzlnzcqwgzlg"
                            "zjncjgcmnzzgjdzxtzjxycyycxxjyy"
                            "xjjxsssjstssttppghtcsxwzdcsyfptfbchfbblzjclzzdbxgcxlqpxkfzflsyltywbmnjhskbmddbcysccldxycdd"
                            "qlyjjhmqllcsgljjsyfpyyccyltjan"
                            "tjjpwycmmgqyysqdhqmzhszxpftwwzqswqrfkjlxjqqyfbrxjhhfwjgzyqacmyfrhcyybyqwlpexcczstyrltsdmql"
                            "ykmbbgmyyjprknnbbsxyxbhyzdjdng"
                            "hpmfsgbwfzmfjmmbcmzzcjjlcnyxyqgmlrygqccyhzlwjgcjcggmcjjfyzzjhycfrrcmtzqzxhfqgdjxccjeaqcrjt"
                            "hpljlszdjrbcqhjdzrhxlyxjsymhzy"
                            "dwldfryhbbydtssccwbxglpzmlzztqsscpjmmxjcsjytycghycjwsnsxlfemwjnmkllswtxhyyygcmmcwjdqdjzgll"
                            "jwjnkhpzggflccsczmcbltbhbqjxqd"
                            "jpdjqtghglfqawbzyjjltstdhqhctcbchflqmpwdshyytqwcnztjtlbypbpdyyyxsqkxwyyflxxncwcxybmaelykkj"
                            "mzzzbrxyaqjfljpfhhhytzzxrgqqmh"
                            "spgdzjwbwpjhzjdyscqwzkthxsqlzyymysdzgrxckkhjlwpysyscsyzlrmlqsyljxbcxtlhdqzpcycykpppnsxfyzj"
                            "jrcemhszmsxlxglrwgcstlrsxbygbz"
                            "gztcpldjlslylymdtmtcpalcxpqjcjwtcyyzlblxbzlqmyljbghdslssdmxmbdczsxwhamlczcpjmcnhjyjnsygchs"
                            "kqmzzqdllkablwjqsfmocdxjrrlyqc"
                            "hjmybyqlrhetfjzfrfksryxfjdwdsxxlwsqjyslyxwjhsnlxyyxhbhawhhjcxwmyljcsqlkydttxbzsxfdxgxsjhhs"
                            "xxybssxdpwncmrptjzczenygcxqfjx"
                            "kjbdmljcmqqxloxslyxxlylljdzbtymhbfsttqqwlhogyblscalzxqlhtwrrqhlstmypyxjjxmqsjpnbryxyjllyqy"
                            "lthylqyfmhkljdmllhfzwkzhljmlhl"
                            "jkljstlqxylmbhhlnlsxqchxcfxxlhyhjjgbyzzkbxscqdjqdsxjzsyhzhhmgsxcsymxfebcqwwrbpyyjqtyqcyjhq"
                            "qzyhmwffhgzfrjfcdbxndqyzpcyhhj"
                            "lfrzgppxzdbbgzqstlgdgylcqmgchhmfywlzyxkjlypqhsywmqqgqzmlzjnsqxjqsyjtcbehsxfssfxzwfllbcyyjd"
                            "ytdthwzsfjmqqyjlmqsxlldttkhhyb"
                            "fpwdyysqqrnqwlgwdebdwcyygcdlkjxtmxmyjsxhybrwfymwfrxyqmxysctzztfykmldhqdlwyqnlcryjblpsxcxyw"
                            "lsbrrjwxhqybhtydnhhgmmywytzcsq"
                            "mtssccdalwztcpqpyjllqzyjswxwzzmmglmxclmxczmxmzsqtzppjqblpgxjzhfljjhycjsnxwcxsccdlxsyjdcqcx"
                            "slqyclzxlzzxmxqrjmhrhzjphmfljl"
                            "mlclqnldxzlllfypngjysxcqqdcmqjzzxhnpnxzmekmxxykyqlxsxtxjxyhwdcwdzhqyybgybcyscfgfsjnzdyzzjz"
                            "xrzrqjjymcanhrjtldbpyzbstjhxxz"
                            "ypbdwfgzzrpymtngxzqbyxmbbfcckrjqjbjegrzgyclkxzdxkknsjkcljspgyyzlqqjybzssqlllkjfcbktylcccdb"
                            "lsppfylgydtzjyqggkqttfcxbdkdxx"
                            "hybbfytyhbclpdytgdhryrnjsbtcsnyjqhklllzslydxxwbcjqsbxbfjzjcjdzfbxxbrmlazgcsnclbjdstblfrzds"
                            "wsbxbcllxxlzdjzsjpylyxxyftfffb"
                            "hjjjgbygjpmmmmsscljmtlyzjxswxtyledqpjmygqzjgdjlqjwjqllsdgjgygmscljjxdtygjqjqjcjzcjgdzdshqg"
                            "sjggcjhqxsnjlzzbxhsgzxcxyljxyx"
                            "yydfqqjhjfxdhctxjyrxysqtjxyefyyssyxjxncyzxfxcsyszxyyschshxzzzgzzzgfjdldylnpzgyjyzyyqzpbxqb"
                            "dztzczyxxyhhscxshcggqhjhgxwszt"
                            "mzmehyxgebtylzkkwytjzrclekestdbcykqqsayxcjxwwgsbhjszsdhcsjkqcxswxfctynydpzcczjqtzwjqdzzzqz"
                            "ljchlsbhpydxpsxshhezdxfptjqyzz"
                            "xhyaxncfzyyhxgnqmywxtzsjpkhhgymxmxqcxtsbcqsjyxhtyylybcqlmmszmjzjllcogxzaajzyhjmchhcxzsxzdz"
                            "nleyjjzjbhzwzzsqtzpsxztdsxjjjz"
                            "nyazphhyysrnqdthzhayjyjhdzxzlswclybzyecwcycrylcxnhzydzydyjdfrjjhtrsqtxyxjrjhojynxelxsfsfjz"
                            "ghpzsxzszdzcqzbyyklsgsjhczshdg"
                            "qgxyzgxchxzjwyqwgyhksseqzzndzfkwyssdclzstsymcdhjxxyweyxczaydmpxmdsxybsqmjmzjmtzqlpjyqzcgqh"
                            "xjhhhxxhlhdldjqsldwbsxfzzyysch"
                            "tytyjbhecxhjkgjfxbhyzjfxbwhbdzfyzbcapnpgnydmsxhkhhmamlnbyjtmpxyjmcthjbzyfcgtyhwphftgzzezsb"
                            "zegpbmdskftycmhbllhgpzjxzjgzjy"
                            "xzsbbqsczzlzccstpgxmjsftcczjzdjxcybzlfcjsyzfgszlybcwzzbyzdzypswyjgxzbdsysxlgzbzfygczxbzhzf"
                            "tpbgzgejbstgkdmfhyzzjhzllzzgjq"
                            "zlsfdjsscbzgpdlfzfzszyzyzsygcxsntxchczxtzzljfzgqsqyxzjqccccdjcdxzjyqjccgxztdlgscxzsyjjqtcc"
                            "lqdqztqchqqjztezzzpbkkdjfcjfzt"
                            "ybqyqttynlmbdktjcpqzjdzfpjsbnjlgyjdxjdzqkzgqkxclpzjtcjdqbxdjjjstcjnxbxcmslyjcqmtjqwwcjjnjn"
                            "lllhjcwqtbzqyczczpzzdzyddcyzdz"
                            "ccjgtjfzdprntctjdcqtqndtjnmlzbcllctdsxkjzqdpzlbznbtjdcxfczdbccjjltqjpldcgzdbbzjcqdcjwynllz"
                            "lzccdwllxwzlxrsntqjccxkjlsgdfq"
                            "tddglrlajjtklymkqlldzytdyycygjwyxdxfrskstcdenqmrkqzhhqkdldazfkypbggpzrebzzykyzspegjjghkqzz"
                            "zslysywyzwfqznlzzlzhwcgkypqgnp"
                            "gblplrrjyxcccgyhsfzfwbzywtgzxyljczwhxzjzblfflgskhyjzeyjhlpllllcygxdrzelrhgklzzyhzlyqszzjzq"
                            "ljzflnbhgwlczcfjwspyxnlzlxgccp"
                            "zbllcxbbbbxbbcbbcrnncccyrbbsyldcgqyyqxygmqzwtzydyjhyfwdehzdjywlccntzyjjcdedpzdztstqjhdymbj"
                            "nyjzlxtsstphndjxxbyxqtzqddtjtd"
                            "yztgwscszqflshlglbcjbhdlyzjyckwtydylbnydsdsycctyszyyebgexhqddwnygyclxtdcystqmygzasccszzddl"
                            "cclzrqxyyeljsbymxshztembbllyyl"
                            "lytdqyshymrqxkfkbfxnxsbychxbwjyhtqbpbsbwdzylkgzskyghqzjhhxjxgnljkzlyycdxlfwfghljgjybxblybx"
                            "qpqgztzplncybxdjyqydymrbesjyyh"
                            "kxxstmxrczzywxyhybmcflyzhqyzmqxdbxbzwzmslpdmyckfmzklzcyjycclhxfzlydqzpzygyjyzmzxdzfyfyttqt"
                            "chgspczmlccytzxjcytjmkslpzhysn"
                            "wllytpzctzzcktxdhxxtqcypksmqccyyazhtjpcylzlyjbjxtfnyljyynrxcylmmnxjsmybcsysslzylxjjqyldzdp"
                            "qbfzzblfndsqkczfhhhgqmrdsxycst"
                            "xnqqjpyjbfcxdyqfpnxejdgyqbsrcnfyyqpghyjdyzxgrhtkyleqdzntsmgklbsgbpyszbytjzsszjcssxzbhbscsb"
                            "zczptqfzlqflypybbjgszmxxdjmthy"
                            "skkbjtxhjcelbsmjyjzcxtmljyxrzzqscxxqptzxmkyxxxjcljprmyygadyskqlsadhrskqxzxztcghztlmlwxybws"
                            "ycdbhjhcfcwzsxhytkzlxqshlyczjx"
                            "tmplprcgltbzztlzjcyjgdtclglpllqpjmzpapxyzlkktkdnczzbnzctdqqzjyjgmctxltgcszlmlhbglkfwnwzhdx"
                            "phlfmkydlgxdtwzfrjejctzhydxyks"
                            "hwfzcqshktmqqhtchymjdjskhxdjzbzzxympajqmsdbxlsklyynwrtsqlscbpdbsgzwyhtlkssswhzzlyytnxjgmjs"
                            "zsxfwnlsoztxgxlsammlbwldszylak"
                            "qcqctmycfjbslxclzjclxxksbzqclhjphqplsxsckslnhpsfqqytxjjzlqldxzjjzdyydjnzptfcdskjfsljhylzqj"
                            "zlbthydgdjfdbyazxdzhzjnhhqbykn"
                            "xjjqczmlljzkspldsclbblxklelxjlbjycxjxgcnlcqplzlznjtzljgyzdzpltqcssfdmnycxgbtjdcznbgbqyqjwg"
                            "kfhtnbyqzqgbkpbbyzmtjdytblsqmb"
                            "sxtbnpdxklemyycjynzdtldykzzxddxhqshdgmzsjycctayrzlpwltlkxslzcggexclfxlkjrtlqjaqzncmbqdkkcx"
                            "glczjzxjhptdjjmzqykqsecqzdshha"
                            "dmlzfmmzbgntjnnlgbyjbrbtmlbyjdzxlcjlpldlpcqdhlhzlycblcxzcjadqlmzmmsshmybhbskkbhrsxxjmxsdzn"
                            "zpxlbbragggfchgmsklltsjyycqlcs"
                            "kywyehywhbhqywbawykqldqftntkhqcgdqktgpkxhcpdhtwtmssyhbwcrwxhjmkmzngwtmlkfghkjyldyycxwhyecl"
                            "qhkqhtdqhhffldxqwgzyydesbpkyrz"
                            "pjfyyzjceqdzzdlattbbfjllcxdlmjsdxegygsjqxcfbxsszpdyzcxdnyxpfzydlyjccpltxlsxyzyrxcyysdylwwn"
                            "dsahjsygyhgywkaxtjzdaxysrltdjs"
                            "saxfnejdxyzhlxlllzhzsjnyqyqqxyjghzgjcyjchzlycdshwsgczyjxcllnxzjjyyxnfsmwfpylcyllabwddhwdxj"
                            "mcxztzpmlqzhsfhzynztlldywlslxh"
                            "ymmylmbwwkyxyadtxylldjpybpwfxjmmmllhafdllaflbhhhbqqjtzjcqjjdjtffkmmmbythygdcqrddwrqjxnbysn"
                            "mzdbyytbjhpybygtjxaahgqdqtmyst"
                            "qxkbtsbkjlxrbeqqhqmjjbdjwtgtbxpgbktlgqxjjjcdhxqdwjlwrfmqgwqhckryswgbtgygbwsdwdwrfhwytjjxxx"
                            "jyzyslphyypayxhydqkxshxyxeskqh"
                            "ywbdddpplcjlhqeewxksyyhdyplfjthkjltcyyhhjttpltzzcdlthqkcxqysteeywkyzyxxyysddjkllpwmcyhqgxy"
                            "hcrmbxpllnqydqhxsxxwgdqbshyllp"
                            "jjjthyjkyphthyyktyezyenmdshlcrpqfbgfxzbsbtlgxsjbswyysksflxlpplbbblbsfxfyzbsjssylpbbffffssc"
                            "jdstzsxtryjcyffsytyzbjtbctsbsd"
                            "hrtjjbytcxyjeylxcbnebjdsysyhgsjzbxbytfzwgenyhhthjhatfwgcstbgxklstywmtmbyxjskzscdyjrcytwxzf"
                            "hmymcxlznsdjtttxrycfyjsbsdyerx"
                            "hljxbbdeynjghxgckgscymblxjmsznskgxfbnbbthfjaafxyxfpxmyfhdtzcxzzpxrsywzdlybbjtyqwqjpzypzjzn"
                            "jpzjlztfysbttslmptzrtdxqsjehbz"
                            "ylzdhljsqmlhtxtjecxalzzspktlzkqqyfsygywpcpqfhqhytqxzkrsgtgsqczlptxcdyyzssqzslxlzmacbcqbzyx"
                            "hbsxlzdltcdjtylzjyytpzylltxjsj"
                            "xhlbmytxcqrblzssfjzztnjydxmyjhlhpblcyxqjqqkzzscpzkswalqsblcczjsxgwwwygyatjbbctdkhqhkgtgpbk"
                            "qyslbxbbckbmllxdzstbklggqkqlsb"
                            "kkdfxrmdkbftpzfrtbbmferqgxkjpzsstlbzdpszqzsjthljqlzbpmsmmsxlqqnhknblrddnhxdhddjcyygyfqgzlg"
                            "sygmjqgkhbpmxyxlytqwlwgcpbmjxc"
                            "yzydrjbhtdjxeeshtmjsbyplwhlzffnypmhxqhpltbqpfbcwjdbygpnxtbfzjgsddtjshxeawzzyllttybwjkgxghl"
                            "fkxdjtmszsqynzggswqsphtlsskmcl"
                            "zxyszqzxncjdqgzdlfnykljcjllzlmzznhydsshthxzlzzbbhqzwwycrdhlyqqjbeyfsgxthsrxwqhwfslmssgztty"
                            "eyqqwrslalhmjtqjsmxqbjjzjxzyzk"
                            "xbyqxbjxshzssfglxmxzxfghkzszggylclsarjxhslllmzxelglxydjytlfbhbpnlyzfbbhptgjkwetzhkjjxzxxgl"
                            "ljlstgshjjyqlqzfkcgnndjsszfdbc"
                            "twwseqfhqjbsaqtgypjlbxbmmywxgslzhglzgnyfljbyfdjfrgsfmbyzhqfbwjsyfyjjphzbyyzffwodgrlmftmlbz"
                            "gycqxcdjygzyyyytytydwegazyhxjl"
                            "zythlrmgrjxzclhneljjthtbwjybjjbxjjtjteekhwsljplpsfazpqqbdlqjjtyyqlyzkdksqjyyjzldqcgjjyzjsy"
                            "cmraqthtejmfctyhypkmhycwjdcfhy"
                            "yxwshctxrljgjshccyyyjltkttytmxgtcjtzayyoczlylbszywjytsjyhbyshfjlygjxxtmzyyltxxypslxyjzyzyy"
                            "pnhmymdyylblhlsyygqllnjjymsoyc"
                            "bzgdlyxylcqyxtszegxhzglhwbljgeyxtwqmakbpqcgyshhegqcmwyywljyjhyyzlljjylhzyhmgsljljxcjjyclyc"
                            "jpcpzjzjmmylcjlnqljjjlxxjmlszl"
                            "jqlycmmhcfmmfpqqmfxlqmcffqmmmmhmznfhhjgtthhkhslnchhyqdxtmmqdcydyxyqmyqylddcyyydazdcymzydlz"
                            "fffmmycqcwzzmabtbyctdmndzggdft"
                            "ypcgqyttssffwbdtzqssystwjjhjytsxxylbyqhwwhxezxwznnqzjzjjqjccchyyxbzxccyjtllcqxknjycyycynzz"
                            "qyyoewyczdcjycchyjlbtzkycqwlpg"
                            "pyllgkdldlgkgqbgychjxy";

// The pieces of the literal join into one array, and a letter's position is its only link to its
// ideograph, so a lost or doubled letter would shift all later entries by one. U+4E00 to U+9FA5 is
// 0x51A6 codes, or 20902 letters, and the + 1 is the terminating NUL that sizeof counts. The check
// stops the build on a wrong total. It can't notice two letters swapped or one replaced by
// another, so a correction must overwrite a letter in place.
static_assert(sizeof(unicodes) == 20902 + 1);

// Code of the letter at index 0. The lookups subtract it, so U+4E00 reads index 0 and U+4E01 reads
// index 1. Lowering it needs as many new letters at the front of the array, or every ideograph
// would get the letter of another position.
constexpr char16_t kFirstHan = 0x4E00;
// Last code that has an entry, at index 0x9FA5 - 0x4E00 = 20901, just before the terminating NUL.
// Later codes such as U+9FA6 have no letter here. Raising the bound needs as many more letters at
// the end of the array and a new count in the assertion.
constexpr char16_t kLastHan = 0x9FA5;

// Must hold before unicodes is indexed, since it rules out both a negative index and one past the
// last letter. Both ends are included: U+4E00 and U+9FA5 pass, U+4DFF and U+9FA6 fail. It sees a
// single UTF-16 unit. Surrogate halves, 0xD800 to 0xDFFF, lie above the range, so an ideograph
// stored as a pair is treated as having no entry.
bool isTableHan(char16_t u) { return u >= kFirstHan && u <= kLastHan; }

// Hands out one shared string, so firstUnicodeChar doesn't build its search text anew on each
// call. The reference stays good after the return because a function's static object lives until
// the program ends.
const QString& lineFeed()
{
    // Built on the first call. C++ runs this initialisation once even when several threads arrive
    // together, and the string is const from then on, so reading it needs no lock.
    static const QString lf = QStringLiteral("\n");
    return lf;
}

} // namespace

// Maps one UTF-16 unit to one byte and has no failure result. U+4E00 gives the table's first
// letter, 'y', in lower case; 'A' (0x41) gives itself; U+3042 keeps only 0x42 and so gives 'B'. A
// letter in the result therefore doesn't prove that the input was a letter or an ideograph. C
// linkage exports the plain name, which means that the function can't be overloaded and that
// renaming it would break whoever looks it up by that name.
extern "C" char unicodeLetter(unsigned short c)
{
    // The range test has to come before the subtraction: for c = 0x0041 the index would be
    // negative, and for c = 0xFFFF it would lie far past the end.
    if (isTableHan(c))
        return unicodes[c - kFirstHan];
    // Drops the high byte. ASCII and Latin-1 codes survive unchanged, while unrelated characters
    // can fall together: U+0141 and U+3041 both give 0x41. Where char is signed, a low byte of
    // 0x80 or more comes back negative, so a caller must go through unsigned char, as QLatin1Char
    // does, before using it as a code.
    return char(c & 0xFF);
}

namespace ExtendTool {

// Gives a one-character heading for a text: an upper-case Latin letter, or "#" for a text that
// starts with anything else. Only the first unit after leading white space counts, so "  apple"
// gives "A", "7 days" gives "#", and a text starting with U+4E01 gives "D" from the table's second
// letter. Unlike firstUnicodeChar it never falls back to the low byte of a code, so an unknown
// character can't pass for a letter.
QString getFirstLetter(const QString& self)
{
    // Trimmed so that a leading space or line break doesn't turn the heading into "#". The
    // argument itself is left as it was.
    const QString t = self.trimmed();
    // Covers null, empty and all-blank texts alike, and must come before t[0], which needs at
    // least one character. The result is a null QString, so a missing heading can be told from
    // "#".
    if (t.isEmpty())
        return {};
    // One UTF-16 unit, not a whole character. For a character beyond U+FFFF this is the high
    // surrogate, which neither range below accepts, so the heading becomes "#".
    const char16_t u = t[0].unicode();
    // The table holds lower-case letters, hence toUpper. This range and the ASCII ranges below
    // don't overlap, so the order of the two tests doesn't affect the result.
    if (isTableHan(u))
        return QString(QLatin1Char(unicodes[u - kFirstHan])).toUpper();
    // Only the 52 unaccented letters pass. A wider test such as QChar::isLetter would also let in
    // accented, Greek or Cyrillic letters, and the result would no longer be limited to A to Z and
    // "#".
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return QString(QChar(u)).toUpper();
    // Digits, punctuation, symbols, kana, accented letters and ideographs outside the table all
    // end up under this one sign.
    return QStringLiteral("#");
}

// Spells the whole text in Latin letters without tone marks, each word capitalised. ICU does the
// conversion and the loop afterwards sets the case: U+4E2D U+56FD becomes "zhong guo" and then
// "Zhong Guo". Text that was Latin already goes through the same steps, so "USA" comes out as
// "Usa" and an accented letter loses its accent. If ICU can't supply the transliterator, the text
// comes back exactly as given, with neither step applied.
QString getPinYin(const QString& self)
{
    // Null stays null, so a missing text remains distinguishable. An empty text is not caught
    // here; it runs through the steps below with nothing to change and comes out empty.
    if (self.isNull())
        return {};
    // Must start as U_ZERO_ERROR: ICU functions return at once, without doing their work, when the
    // code passed in already holds a failure.
    UErrorCode err = U_ZERO_ERROR;
    // The four parts run from left to right. For U+4E2D, Han-Latin writes the syllable with its
    // tone mark over the o, NFD splits that letter into a plain o and a combining mark, the Remove
    // step deletes the mark, and NFC joins up whatever can still be composed. Without NFD the
    // marked letter would be one character and Remove would find nothing to delete. The dots of ü
    // are a combining mark too, so they go with the tone and leave a plain u.
    std::unique_ptr<icu::Transliterator> tr(icu::Transliterator::createInstance(
        icu::UnicodeString("Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", -1, US_INV), UTRANS_FORWARD, err));
    // U_FAILURE is true for errors only; ICU's warnings are negative codes and pass. The pointer
    // is tested as well because it is used without a further check. Returning the input keeps the
    // text usable, but a caller can't tell from the result alone that no conversion took place.
    if (U_FAILURE(err) || !tr)
        return self;
    // QString and UnicodeString both hold UTF-16 in 16-bit units, so the cast changes only the
    // pointer type. Passing the length keeps a NUL inside the text from ending it early. This
    // constructor copies the units, so the edit that follows can't reach the caller's string.
    icu::UnicodeString text(reinterpret_cast<const UChar*>(self.utf16()), int32_t(self.size()));
    // Works in place and may change the length: one ideograph becomes a syllable of several
    // letters, and neighbouring syllables are set apart by a space. For this reason the size is
    // taken from text afterwards and not from self.
    tr->transliterate(text);
    // Copies the units out, so the result doesn't depend on text, which is destroyed on return.
    // The length is needed because getBuffer doesn't promise a terminating NUL.
    QString latin(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    // Capitalised word by word: the first letter of each word upper-case, the rest lower-case.
    bool wordStart = true;
    // Iterates by reference so that the letters change in place. QChar's case functions map one
    // unit to one unit, so the length stays the same while the loop runs, and surrogate halves,
    // which have no case of their own, pass through untouched.
    for (QChar& c : latin) {
        // Only white space separates words. The letter after a hyphen or an apostrophe is
        // therefore lower-cased, and "o'neil" becomes "O'neil". The space itself is kept as it is,
        // and several in a row simply set the flag again.
        if (c.isSpace()) {
            wordStart = true;
            // Skips the line that clears the flag; without this the space would count as the first
            // character of the word and the letter after it would be lower-cased.
            continue;
        }
        // The rest of a word is lowered on purpose, not left alone, which is how "mcDONALD"
        // becomes "Mcdonald".
        c = wordStart ? c.toUpper() : c.toLower();
        // Cleared by any character that isn't a space, letter or not. In "3D" the digit uses up
        // the word start and the result is "3d"; an opening bracket does the same to the word
        // behind it.
        wordStart = false;
    }
    return latin;
}

// Tests only the first UTF-16 unit; what follows it has no influence. The answer is much wider
// than "is an ideograph of the table": U+4E00 passes, but so do the kana U+3042 and the euro sign
// U+20AC. firstUnicodeChar uses it to decide on its prefix, so changing the bounds changes the
// keys it produces.
bool verifyUnicodeChar(const QString& text)
{
    // Null and empty both give false. The test also protects text[0], which needs at least one
    // character; firstUnicodeChar relies on this when a text consists of line feeds alone and
    // nothing is left after their removal.
    if (text.isEmpty())
        return false;
    const char16_t u = text[0].unicode();
    // The lower bound shuts out ASCII, Latin-1, Greek, Cyrillic, Hebrew and Arabic letters: U+0416
    // fails, U+0800 passes. Surrogates lie above the bound and need their own exclusion, as a half
    // is no character by itself. With it, a text that starts with a character beyond U+FFFF gives
    // false.
    return u >= 0x0800 && !(u >= 0xD800 && u <= 0xDFFF);
}

// Builds a key from the whole text, not just from its first character: one byte from unicodeLetter
// for each UTF-16 unit, all upper-cased, with "ZZZZ" in front when the first character other than
// a line feed passes verifyUnicodeChar. "ab" gives "AB", and U+4E00 U+4E01 gives "ZZZZYD". In a
// plain comparison the prefix places such a key after those that begin with A to Y. Different
// texts can share a key, because the table and the low bytes both merge characters.
QString firstUnicodeChar(const QString& self)
{
    // Null and empty alike give an empty string that isn't null, whereas getFirstLetter returns
    // null for them.
    if (self.isEmpty())
        return QStringLiteral("");
    QString key;
    // The line feeds are removed from a copy, and only for this test, so that a text starting with
    // line breaks is judged by its first real character. Other white space isn't skipped: a
    // leading space fails the test and the key gets no prefix, even with an ideograph behind it.
    if (verifyUnicodeChar(QString(self).remove(lineFeed())))
        key = QStringLiteral("ZZZZ");
    // Room for the prefix, if there is one, and one character per unit, so the loop below appends
    // without growing the buffer. It affects speed only and not the content.
    key.reserve(key.size() + self.size());
    // Runs over the original text, line feeds included: a line feed followed by U+4E00 gives
    // "ZZZZ", then the line feed, then "Y". The prefix depends on the start alone, so "a" followed
    // by U+4E00 gives just "AY". A character stored as a surrogate pair adds two characters to the
    // key, the low byte of each half.
    for (QChar c : self)
        key += QLatin1Char(unicodeLetter(c.unicode()));
    // Raises the table's lower-case letters and any Latin letters of the text together; the prefix
    // is upper-case already. Low bytes of 0x80 and above are read as Latin-1, so é becomes É.
    // QString's conversion may lengthen the text, as ß turns into "SS", so the key's length
    // doesn't always match the number of units.
    return key.toUpper();
}

} // namespace ExtendTool
